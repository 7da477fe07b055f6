// LoadAssets: the songs compiled into their slots, the sound effects, the audio
// timer, then the screen assets.
#include "game/shell/load_assets.h"

#include "game/record/game_record.h"
#include "game/shell/screen_assets.h"
#include "game/record/song_id.h"
#include "game/record/sound_effect_list.h"
#include "music/playing/audio_timer.h"
#include "music/songs/mml_compiler.h"
#include "platform/sys/periodic_timer.h"

namespace {

struct SongFile {
    const char* path;
    int slot;
};

// In the order they are compiled.
constexpr SongFile kSongFiles[] = {
    {"data/BGM00_opening.tlx", SONG_OPENING},
    {"data/BGM01a_stage1.tlx", SONG_STAGE1},
    {"data/BGM01b_stage2.tlx", SONG_STAGE2},
    {"data/BGM02_stageclear.tlx", SONG_STAGE_CLEAR},
    {"data/BGM03_boss.tlx", SONG_BOSS},
    {"data/BGM04_gameover.tlx", SONG_GAME_OVER},
    {"data/BGM05_gameclear.tlx", SONG_GAME_CLEAR},
    {"data/BGM06_title.tlx", SONG_TITLE},
    {"data/BGM07_ending.tlx", SONG_ENDING},
};

}  // namespace

void LoadAssets() {
    for (const SongFile& song : kSongFiles) CompileSong(song.path, song.slot);
    LoadSoundEffectList("data/SELIST.wavlist");
    if (gAudioTimer == 0) gAudioTimer = StartPeriodicTimer(TIMER_PERIOD_MS, AudioTimerProc);
    LoadScreenAssets(gGame);
}
