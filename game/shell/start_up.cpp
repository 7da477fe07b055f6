// StartUp and ShutDown: the window, the channel plug-ins, the music system and
// the assets brought up, and taken down again.
#include "game/shell/start_up.h"

#include "game/record/game_record.h"
#include "game/shell/load_assets.h"
#include "game/shell/window_icon.h"
#include "game/record/window_menu.h"
#include "music/playing/audio_timer.h"
#include "music/host/channel_index.h"
#include "music/host/host_shared_record.h"
#include "music/host/host_slots.h"
#include "music/host/load_plugin.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/sound_player.h"
#include "platform/kit/window.h"
#include "platform/sys/periodic_timer.h"

namespace {

constexpr int kStartUpExtraRows = 40;  // only the first window is taller
constexpr uint64_t kHostSampleRate = 44100;
constexpr uint64_t kHostBlockSize = 1024;

}  // namespace

void LoadChannelPlugins(const char* path) {
    gHostShared.sampleRate = kHostSampleRate;
    gHostShared.blockSize = kHostBlockSize;
    // One slot per FM channel, index kSlotsPerChannel * c, gets the plug-in; the channel's other
    // slots are left alone.
    for (int c = CH_FM_FIRST; c < CH_FM_FIRST + kFmChannelCount; ++c)
        LoadPlugin(gHostSlots[kSlotsPerChannel * c], path);
}

int StartUp(uint8_t keys[256]) {
    kit::WindowSettings settings;
    settings.title = "ペルコの冒険";
    settings.clientWidth = SCREEN_SIZE * gWindowScale;
    settings.clientHeight = SCREEN_SIZE * gWindowScale + kStartUpExtraRows;
    settings.display = 1;
    settings.resizable = true;
    settings.icon = WindowIcon(settings.iconSize);
    settings.instanceName = "pelko";
    // On failure nothing else has been set up, so main returns at once without calling ShutDown.
    if (kit::Init(settings) == -1) return -1;
    // The plug-ins go in before InitMusicSystem, and LoadAssets, which its header requires after
    // InitMusicSystem, follows both.
    LoadChannelPlugins(kPluginPath);
    InitMusicSystem();
    LoadAssets();
    // Set before the main loop, whose GetKeyStates fills this same array that the scenes read
    // through gGame.keys.
    gGame.keys = keys;
    return 0;
}

void ShutDown() {
    // The timer goes first, and gAudioTimer returns to 0, the value LoadAssets tests before
    // starting a timer.
    KillPeriodicTimer(gAudioTimer);
    gAudioTimer = 0;
    for (SongSlot& slot : gSongSlots) ReleaseBankBuffers(slot);
    kit::StopStream(gSoundPlayer);
    kit::DeleteStream(gSoundPlayer);
    kit::End();
    DestroyHostSlots();
}
