// RenderSongOffline: the instruments loaded, the song compiled and played tick by
// tick into a WAV file, and everything released.
#include "music/playing/offline_render.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "music/playing/audio_timer.h"
#include "music/host/host_slots.h"
#include "music/host/load_plugin.h"
#include "music/songs/mml_compiler.h"
#include "music/playing/sequencer.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/audio_device.h"
#include "platform/kit/resolve_path.h"
#include "platform/kit/sound/sound_player.h"

namespace {

constexpr int kRenderSlot = 0;
constexpr int64_t kTickMicros = TIMER_PERIOD_MS * 1000;

// Replaces gSongClock during a render; the sequencer reads only differences between calls, so a
// value left by an earlier render does no harm.
int64_t gRenderClock = 0;
int64_t renderClock() { return gRenderClock; }

void closeInstruments() {
    for (int c = 0; c < kFmChannelCount; ++c) {
        HostSlot& slot = gHostSlots[kSlotsPerChannel * c];
        ClosePlugin(slot, slot.effect);
    }
}

}  // namespace

std::string RenderSongOffline(const std::string& songPath, const std::string& pluginPath,
                              const std::string& outPath, double seconds) {
    // Written as !(seconds >= 0) so that NaN is refused as well as negative lengths.
    if (!(seconds >= 0.0) || seconds > 24 * 3600.0) return "the length must be 0 to 86,400 seconds";
    if (!std::ifstream(kit::ResolvePath(songPath), std::ios::binary))
        return "cannot read the song '" + songPath + "'";

    gHostShared = HostSharedRecord{};
    gHostShared.sampleRate = SAMPLE_RATE;
    gHostShared.blockSize = kHostBufferFrames;
    for (int c = 0; c < kFmChannelCount; ++c) {
        HostSlot& slot = gHostSlots[kSlotsPerChannel * c];
        // A failed load closes every instrument slot, including those loaded before it.
        LoadPlugin(slot, pluginPath.c_str());
        if (!slot.effect) {
            closeInstruments();
            return "cannot load the plug-in '" + pluginPath + "'";
        }
    }
    if (!kit::StartAudioCapture(outPath)) {
        closeInstruments();
        return "cannot write '" + outPath + "'";
    }
    // The music system comes up before the song is compiled: it empties
    // every slot's sample bank.
    InitMusicSystem();
    CompileSong(songPath.c_str(), kRenderSlot);
    // A failed compile undoes the earlier steps in reverse and deletes the partly written file.
    if (!gSongSlots[kRenderSlot].loaded) {
        kit::DeleteStream(gSoundPlayer);
        gSoundPlayer = -1;
        kit::StopAudioCapture();
        std::remove(outPath.c_str());
        closeInstruments();
        return "cannot read the song '" + songPath + "'";
    }

    // The clock in use is kept here and put back once rendering ends.
    int64_t (*const clock)() = gSongClock;
    gSongClock = renderClock;
    PlaySong(kRenderSlot);
    // Rounded to the nearest tick: 2.5 s gives 250 calls, 0.004 s gives none.
    const long ticks = std::lround(seconds * 1000.0 / TIMER_PERIOD_MS);
    for (long i = 0; i < ticks; ++i) {
        // The clock moves before each call, so every call's advanceClock sees exactly 10,000
        // microseconds more.
        gRenderClock += kTickMicros;
        AudioTimerProc();
    }
    // Music stops while the instances are still open, so its note-offs reach them.
    StopAllMusic();
    ReleaseBankBuffers(gSongSlots[kRenderSlot]);
    kit::DeleteStream(gSoundPlayer);
    gSoundPlayer = -1;
    gSongClock = clock;
    // The result of stopping the capture decides whether the render counts as written.
    const bool written = kit::StopAudioCapture();
    closeInstruments();
    return written ? "" : "cannot write '" + outPath + "'";
}
