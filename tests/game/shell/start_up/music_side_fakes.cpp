// The music driver, the audio timer and the sound player as the program's
// start-up and shutdown see them: every call is recorded in the fake kit's
// log, so one log shows the order of everything.
#include <string>

#include "music/playing/audio_timer.h"
#include "music/host/host_shared_record.h"
#include "music/host/host_slots.h"
#include "music/host/load_plugin.h"
#include "music/songs/mml_compiler.h"
#include "music/songs/song_store.h"
#include "platform/kit/fake/fake_kit.h"
#include "platform/kit/sound/sound_player.h"
#include "platform/sys/periodic_timer.h"

constinit HostSlotTable gHostSlots;
HostSharedRecord gHostShared{};
SongSlot::SongSlot() = default;
SongSlot gSongSlots[kSongSlotCount];
int gSoundPlayer = -1;
int gAudioTimer = 0;

namespace {

constexpr int kFakeTimerId = 7;
constexpr int kFakePlayer = 3;

}  // namespace

void LoadPlugin(HostSlot& slot, const char* path) {
    int index = -1;
    for (int k = 0; k < kHostSlotCount; ++k)
        if (gHostSlots.place(k) == static_cast<void*>(&slot)) index = k;
    kit::fake::Record("LoadPlugin", {index, int(gHostShared.sampleRate), int(gHostShared.blockSize)}, path);
}

void DestroyHostSlots() { kit::fake::Record("DestroyHostSlots"); }

bool InitMusicSystem() {
    kit::fake::Record("InitMusicSystem");
    gSoundPlayer = kFakePlayer;
    return true;
}

void AudioTimerProc() {}

void CompileSong(const char* path, int slot) { kit::fake::Record("CompileSong", {slot}, path); }

void ReleaseBankBuffers(SongSlot& slot) { kit::fake::Record("ReleaseBankBuffers", {int(&slot - gSongSlots)}); }

int StartPeriodicTimer(int periodMs, std::function<void()> tick) {
    kit::fake::Record("StartPeriodicTimer", {periodMs, tick ? 1 : 0});
    return kFakeTimerId;
}

void KillPeriodicTimer(int id) { kit::fake::Record("KillPeriodicTimer", {id}); }

namespace kit {

int StopStream(int handle) {
    fake::Record("StopStream", {handle});
    return 0;
}

int DeleteStream(int handle) {
    fake::Record("DeleteStream", {handle});
    return 0;
}

}  // namespace kit
