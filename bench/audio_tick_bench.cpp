// One audio timer call at the heaviest load a song can make: eight plug-in
// instances (loaded from the built library, as the game loads them) each
// holding all eight voices through filters, vibrato, the swept global filter,
// chorus and delay, plus 64 stereo sampled voices. The call must stay far
// below its 10 ms period.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "music/playing/audio_timer.h"
#include "music/host/channel_midi.h"
#include "music/host/host_slots.h"
#include "music/host/load_plugin.h"
#include "music/playing/sequencer.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/pcm_sound.h"
#include "platform/kit/sound/sound_player.h"

namespace {

struct Setting {
    int index;
    float value;
};

// Four carriers with feedback, filtered voices with vibrato, the global
// filter swept by its LFO, stereo chorus and stereo delay.
const Setting kFullLoad[] = {
    {57, 1.0f},  {0, 1.0f},   {1, 0.5f},   {11, 1.0f},  {22, 1.0f},  {33, 1.0f},  {44, 1.0f},
    {16, 0.1f},  {27, 0.2f},  {38, 0.1f},  {49, 0.2f},  {89, 0.125f}, {90, 0.5f}, {91, 0.3f},
    {94, 0.9f},  {80, 1.0f},  {84, 0.2f},  {63, 0.125f}, {64, 0.6f}, {85, 1.0f},  {86, 0.5f},
    {87, 0.6f},  {88, 0.4f},  {68, 1.0f},  {69, 0.2f},  {70, 0.4f},  {71, 0.3f},  {72, 0.5f},
    {73, 0.8f},  {74, 1.0f},  {79, 0.3f},  {75, 0.3f},  {76, 0.4f},  {77, 0.8f},  {78, 0.5f},
};

// Ten seconds of a stereo tone as a sample-list sound.
int makeSound() {
    const std::string path = (std::filesystem::temp_directory_path() / "audio_tick_bench.wav").string();
    const int frames = 441000;
    std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[2 * static_cast<size_t>(i)] = samples[2 * static_cast<size_t>(i) + 1] =
            static_cast<int16_t>(8000 * std::sin(i * 0.05));
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    FILE* f = std::fopen(path.c_str(), "wb");
    const uint32_t header[] = {0x46464952, 36 + bytes, 0x45564157, 0x20746d66, 16, 0x00020001,
                               44100,      44100 * 4,  0x00100004, 0x61746164, bytes};
    std::fwrite(header, sizeof header, 1, f);
    std::fwrite(samples.data(), 2, samples.size(), f);
    std::fclose(f);
    const int sound = kit::LoadPcm(path);
    std::filesystem::remove(path);
    return sound;
}

void setUp() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    gHostShared = HostSharedRecord{};
    gHostShared.sampleRate = 44100;
    gHostShared.blockSize = 1024;
    for (int c = 0; c < kFmChannelCount; ++c) {
        HostSlot& slot = gHostSlots[kSlotsPerChannel * c];
        LoadPlugin(slot, QUORBEL_SO_PATH);
        if (!slot.effect) std::abort();
        for (const Setting& s : kFullLoad) slot.effect->setParameter(slot.effect, s.index, s.value);
        slot.volume = 200;
        for (int k = 0; k < 8; ++k) SendNoteOn(c, 40 + 3 * k + c, 100);
    }
    InitMusicSystem();
    SongSlot& slot = gSongSlots[1];
    const int sound = makeSound();
    for (int v = 0; v < kPcmVoiceCount; ++v)
        slot.pcmVoices[v] = PcmVoice{true, sound, 0, kit::PcmFrames(sound), 32 + v, 100, 2, 8 + v % 8};
}

void runCalls(benchmark::State& state) {
    for (auto _ : state) {
        AudioTimerProc();
        for (PcmVoice& v : gSongSlots[1].pcmVoices) {
            v.active = true;
            if (v.position > 400000) v.position = 0;
        }
    }
}

void BM_AudioTimerCallAtFullLoad(benchmark::State& state) {
    static std::once_flag once;
    std::call_once(once, setUp);
    runCalls(state);
}
BENCHMARK(BM_AudioTimerCallAtFullLoad)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The driver's own share of a call: the same 64 sampled voices, the mixer and
// the output, with the FM channels' instances set aside.
void BM_AudioTimerCallWithoutInstances(benchmark::State& state) {
    static std::once_flag once;
    std::call_once(once, setUp);
    AEffect* effects[kFmChannelCount];
    for (int c = 0; c < kFmChannelCount; ++c) {
        HostSlot& slot = gHostSlots[kSlotsPerChannel * c];
        effects[c] = slot.effect;
        slot.effect = nullptr;
    }
    runCalls(state);
    for (int c = 0; c < kFmChannelCount; ++c) gHostSlots[kSlotsPerChannel * c].effect = effects[c];
}
BENCHMARK(BM_AudioTimerCallWithoutInstances)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
