// The opening's steps, texts and songs, and the title screen at its end.
#include "game/scenes/opening_scene.h"

#include <iterator>

#include "game/scenes/scene_step.h"
#include "game/record/song_id.h"
#include "music/playing/sequencer.h"

namespace {

enum class Music { kNone, kPlay, kStop };

struct StoryStep {
    int waitsPast;
    const char* text;  // set as the step ends, shown during the next one
    Music music;
    int song;
};

constexpr StoryStep kStory[] = {
    {50, "ふう、疲れたな", Music::kPlay, SONG_OPENING},
    {300, "", Music::kNone, 0},
    {300, "ここで休もう", Music::kNone, 0},
    {350, "", Music::kNone, 0},
    {300, "", Music::kStop, 0},
    {100, "寝てしまった・・", Music::kNone, 0},
    {250, "あっ", Music::kNone, 0},
    {180, "荷物がない！！！", Music::kPlay, SONG_TITLE},
    {400, "", Music::kNone, 0},
};
static_assert(std::size(kStory) == OPENING_TITLE_STEP);

constexpr int kLastStoryStep = OPENING_TITLE_STEP - 1;
constexpr int kTitleWaitsPast = 500;

void EndStoryStep(GameRecord& game, const StoryStep& step) {
    game.sceneStep += 1;
    game.frameCounter = 0;
    SetSceneText(game.textLine1, step.text);
    if (step.music == Music::kPlay) PlaySong(step.song);
    if (step.music == Music::kStop) StopAllMusic();
}

}  // namespace

void RunOpeningScene(GameRecord& game) {
    if (AnyKeyDown(game)) {
        game.mode = MODE_NEW_GAME;
        StopAllMusic();
    }
    const int step = game.sceneStep;
    if (step >= 0 && step < OPENING_TITLE_STEP) {
        if (WaitsPast(game, kStory[step].waitsPast)) EndStoryStep(game, kStory[step]);
        // The last story step goes on into the title's own test in the same
        // frame, so its counter runs at two a frame.
        if (step != kLastStoryStep) return;
    }
    if (step == kLastStoryStep || step == OPENING_TITLE_STEP) {
        if (WaitsPast(game, kTitleWaitsPast)) {
            game.sceneStep = 0;
            game.frameCounter = 0;
            game.mode = MODE_LOGO;
            StopAllMusic();
        }
    }
}
