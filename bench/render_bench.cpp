// One whole instance rendering 10 ms blocks, as the game's timer asks for
// them. Reports the real-time factor: seconds of audio per second of work.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

VstIntPtr silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Setting {
    int index;
    float value;
};

// Full load: eight held voices through their filters and envelopes, vibrato,
// LF2 sweeping a low-pass, stereo chorus and stereo delay.
const std::vector<Setting> kFullLoad = {
    {kPolyphony, 1.0f}, {kAlgorithm, 4.0f / 7.0f}, {kOp1TotalLevel, 0.1f}, {kOp2TotalLevel, 0.2f},
    {kOp3TotalLevel, 0.1f}, {kOp4TotalLevel, 0.2f}, {kVoiceFilterType, 0.125f}, {kVoiceFilterFreq, 0.5f},
    {kVoiceFilterResonance, 0.3f}, {kFilterEnvAmount, 0.9f}, {kVibratoSwitch, 1.0f}, {kVibratoRate, 0.2f},
    {kGlobalFilterType, 0.125f}, {kGlobalFilterFreq, 0.6f}, {kLfo2Switch, 1.0f}, {kLfo2Type, 0.5f}, {kLfo2Depth, 0.6f},
    {kLfo2Rate, 0.4f}, {kChorusType, 1.0f}, {kChorusDepth, 0.2f}, {kChorusRate, 0.4f}, {kChorusFeedback, 0.3f},
    {kChorusLevel, 0.5f}, {kChorusSpread, 0.8f}, {kDelayType, 1.0f}, {kDelaySpread, 0.3f}, {kDelayTime, 0.3f},
    {kDelayFeedback, 0.4f}, {kDelayTone, 0.8f}, {kDelayWet, 0.5f},
};

// Light load: two voices, no filters, no effects.
const std::vector<Setting> kLightLoad = {
    {kPolyphony, 1.0f}, {kAlgorithm, 4.0f / 7.0f}, {kOp1TotalLevel, 0.1f}, {kOp2TotalLevel, 0.2f},
    {kOp3TotalLevel, 0.1f}, {kOp4TotalLevel, 0.2f}, {kVoiceFilterType, 0.0f}, {kGlobalFilterType, 0.0f},
    {kLfo2Switch, 0.0f}, {kChorusType, 0.0f}, {kDelayType, 0.0f},
};

void renderInstance(benchmark::State& state, const std::vector<Setting>& settings, int voices) {
    auto plugin = std::make_unique<QuorbelVST>(silentHost);
    for (int attack : {kOp1AttackRate, kOp2AttackRate, kOp3AttackRate, kOp4AttackRate})
        plugin->setParameter(attack, 1.0f);
    for (const Setting& s : settings) plugin->setParameter(s.index, s.value);
    for (int k = 0; k < voices; ++k) plugin->voices[k].noteOn(48 + 4 * k, 100);
    constexpr int kFrames = 441;
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : state) {
        plugin->processReplacing(channels, channels, kFrames);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 44100.0, benchmark::Counter::kIsRate);
}

void BM_FullLoad(benchmark::State& state) { renderInstance(state, kFullLoad, 8); }
void BM_LightLoad(benchmark::State& state) { renderInstance(state, kLightLoad, 2); }

BENCHMARK(BM_FullLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
