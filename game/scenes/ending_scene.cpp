// The ending's steps, texts and songs.
#include "game/scenes/ending_scene.h"

#include <iterator>

#include "game/scenes/opening_scene.h"
#include "game/scenes/scene_step.h"
#include "game/record/song_id.h"
#include "music/playing/sequencer.h"

namespace {

// Whether a step, as it ends, starts a song, stops all music or leaves the music as it is.
enum class Music { kNone, kPlay, kStop };

struct EndingStep {
    // The frameCounter value that must be exceeded; with the counter at 0 the step ends on frame
    // waitsPast + 2, so frame 52 for the first row.
    int waitsPast;
    const char* line2;  // both lines are set as the step ends
    const char* line3;
    Music music;
    int song;
};

constexpr EndingStep kEnding[] = {
    {50, "やった！とうとう荷物", "を見つけたぞ！", Music::kPlay, SONG_GAME_CLEAR},
    {300, "", "", Music::kNone, 0},
    {300, "", "", Music::kNone, 0},
    {100, "なんじゃこりゃ、", "水だ・・", Music::kPlay, SONG_ENDING},
    {300, "俺は・・", "こんなものが・・", Music::kNone, 0},
    {150, "欲しかったわけじゃ", "ない・・・", Music::kNone, 0},
    {300, "しかたない、", "帰ろう・・", Music::kNone, 0},
    {300, "", "", Music::kNone, 0},
    {300, "あ、", "", Music::kStop, 0},
    {100, "俺の荷物・・", "", Music::kNone, 0},
    {300, "そっか！寝てる間に", "けとばしたんだ！", Music::kNone, 0},
    {300, "もしかして・・", "俺って・・・", Music::kPlay, SONG_TITLE},
    {300, "", "", Music::kNone, 0},
    {600, "", "", Music::kNone, 0},
};
// Ties the table to ENDING_LAST_STEP, so every step 0 .. 13 that RunEndingScene accepts has a row.
static_assert(std::size(kEnding) == ENDING_LAST_STEP + 1);

}  // namespace

void RunEndingScene(GameRecord& game) {
    const int step = game.sceneStep;
    if (step < 0 || step > ENDING_LAST_STEP) return;
    const EndingStep& row = kEnding[step];
    if (!WaitsPast(game, row.waitsPast)) return;
    // The counter restarts so the next step's wait counts from 0.
    game.frameCounter = 0;
    SetSceneText(game.textLine2, row.line2);
    SetSceneText(game.textLine3, row.line3);
    if (row.music == Music::kPlay) PlaySong(row.song);
    if (row.music == Music::kStop) StopAllMusic();
    if (step < ENDING_LAST_STEP) {
        game.sceneStep = step + 1;
        return;
    }
    // On to the title screen, its song still playing.
    game.sceneStep = OPENING_TITLE_STEP;
    SetSceneText(game.textLine1, "");
    game.mode = MODE_TITLE;
}
