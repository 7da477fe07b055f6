// One whole instance rendering 10 ms blocks, as the game's timer asks for
// them. Reports the real-time factor: seconds of audio per second of work.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "synth/quorbel_vst.h"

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
    {57, 1.0f},   {0, 4.0f / 7.0f}, {16, 0.1f}, {27, 0.2f}, {38, 0.1f}, {49, 0.2f}, {89, 0.125f}, {90, 0.5f},
    {91, 0.3f},   {94, 0.9f},       {80, 1.0f}, {84, 0.2f}, {63, 0.125f}, {64, 0.6f}, {85, 1.0f}, {86, 0.5f},
    {87, 0.6f},   {88, 0.4f},       {68, 1.0f}, {69, 0.2f}, {70, 0.4f}, {71, 0.3f}, {72, 0.5f}, {73, 0.8f},
    {74, 1.0f},   {79, 0.3f},       {75, 0.3f}, {76, 0.4f}, {77, 0.8f}, {78, 0.5f},
};

// Light load: two voices, no filters, no effects.
const std::vector<Setting> kLightLoad = {
    {57, 1.0f}, {0, 4.0f / 7.0f}, {16, 0.1f}, {27, 0.2f}, {38, 0.1f}, {49, 0.2f}, {89, 0.0f},
    {63, 0.0f}, {85, 0.0f},       {68, 0.0f}, {74, 0.0f},
};

void renderInstance(benchmark::State& state, const std::vector<Setting>& settings, int voices) {
    auto plugin = std::make_unique<QuorbelVST>(silentHost);
    for (int attack : {11, 22, 33, 44}) plugin->setParameter(attack, 1.0f);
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
