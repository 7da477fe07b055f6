// Compiles arbitrary bytes as a song and plays it as the timer calls do: the
// sequencer, the track handlers and the sampled voices, with no plug-in
// instances (their MIDI is dropped) and a clock that steps 10 ms a call and
// now and then jumps seconds ahead, as a late timer call would, so that close
// to a minute of the song plays. Every call must come back; the sanitizers
// watch the rest.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "fuzz/song_fuzz_folder.h"
#include "music/playing/audio_timer.h"
#include "music/songs/mml_compiler.h"
#include "music/playing/pcm_voices.h"
#include "music/playing/sequencer.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

constexpr int kSlot = 1;
constexpr int kCalls = 200;
constexpr int64_t kStepMicros = 10000;
constexpr int64_t kJumpMicros = 5000000;
constexpr int kCallsPerJump = 20;

std::string gSongPath;
int64_t gNow = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gSongPath = MakeSongFuzzFolder() + "/song.tlx";
    gSongClock = [] { return gNow; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompileSongText(std::string(reinterpret_cast<const char*>(data), size), kSlot, gSongPath);
    PlaySong(kSlot);
    for (int i = 0; i < kCalls; ++i) {
        gNow += i % kCallsPerJump == kCallsPerJump - 1 ? kJumpMicros : kStepMicros;
        std::memset(gChannelBuffers, 0, sizeof gChannelBuffers);
        std::lock_guard<std::mutex> lock(gSequencerLock);
        for (int s = 0; s < kSongSlotCount; ++s)
            if (gSongSlots[s].playing) TickSong(s);
        for (int s = 0; s < kSongSlotCount; ++s) RenderPcmVoices(s);
    }
    StopAllMusic();
    ReleaseBankBuffers(gSongSlots[kSlot]);
    kit::ReleaseAllPcm();
    return 0;
}
