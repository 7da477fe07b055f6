// UpdateGame: the mode machine, with play, new game, death, stage clear and game
// over.
#include "game/shell/update_game.h"

#include <cstring>

#include "game/play/enemies.h"
#include "game/scenes/ending_scene.h"
#include "game/play/items.h"
#include "game/scenes/opening_scene.h"
#include "game/play/player.h"
#include "game/record/song_id.h"
#include "game/record/sound_effect_list.h"
#include "game/play/stage_start.h"
#include "game/play/weapon.h"
#include "music/playing/sequencer.h"

namespace {

constexpr int kLastStage = STAGE_COUNT - 1;

// Death: frames before the music stops, between the dying cells, and lying
// still before game over; the cells as deathFrame (256 + hero cell).
constexpr int kDeathPause = 20;
constexpr int kDyingCellFrames = 6;
constexpr int kDyingCellChanges = 10;  // changes counted past this end the loop
constexpr int kDeathRest = 150;
constexpr int kFirstDyingFrame = 256 + 7;
constexpr int kLastDyingFrame = 256 + 9;
constexpr int kLyingDeadFrame = 256 + 6;

// Stage clear: the pause before the jingle, the banner's closing point and
// how long it stays closed.
constexpr int kClearPause = 5;
constexpr int kBannerClosed = 105;
constexpr int kBannerSpeedStep = 2;
constexpr int kClearHold = 200;

constexpr int kGameOverWait = 500;

// Reads frameCounter and adds 1; true when the value read is past n, so with
// the counter at 0 a step that waits past n acts on its (n + 2)-th frame.
bool WaitsPast(GameRecord& game, int n) { return game.frameCounter++ > n; }

bool AnyKeyDown(const GameRecord& game) {
    for (int code = 0; code < 256; ++code)
        if (game.keys[code] == 1) return true;
    return false;
}

// The sparks of a pick-up fly apart, 2 pixels slower each logic step.
void FlashStep(GameRecord& game) {
    if (game.flash <= 0) return;
    const int b = game.flash - 2;
    const int dx[kSparkCount] = {-b, -b, b, b};
    const int dy[kSparkCount] = {-b, b, -b, b};
    for (int i = 0; i < kSparkCount; ++i) {
        game.sparkX[i] += dx[i];
        game.sparkY[i] += dy[i];
    }
    game.flash = b;
}

void Play(GameRecord& game) {
    const int phase = gLogicPhase;
    gLogicPhase = phase + 1;
    if (phase > 0) {
        UpdatePlayer(game);
        UpdateEnemies(game);
        UpdateItems(game);
        FlashStep(game);
        UpdateWeapon(game);
        gLogicPhase = 0;
    }
    if (game.dead) game.mode = MODE_DEATH;
}

void NewGame(GameRecord& game) {
    game.hp = HP_MAX;
    game.stage = 0;
    game.dead = false;
    StartStage(game);
    game.mode = MODE_PLAY;
}

void Death(GameRecord& game) {
    switch (game.sceneStep) {
    case 0:
        if (WaitsPast(game, kDeathPause)) {
            game.sceneStep = 1;
            StopAllMusic();
            PlaySoundEffect(SE_DEATH);
        }
        break;
    case 1:
        game.deathFrame = kFirstDyingFrame;
        game.frameCounter = 0;
        game.sceneStep = 2;
        break;
    case 2:
        if (WaitsPast(game, kDyingCellFrames)) {
            game.frameCounter = 0;
            game.deathFrame = game.deathFrame >= kLastDyingFrame ? kFirstDyingFrame : game.deathFrame + 1;
            const int changes = game.animCounter++;
            if (changes > kDyingCellChanges) {
                game.sceneStep = 3;
                game.deathFrame = kLyingDeadFrame;
            }
        }
        break;
    case 3:
        if (WaitsPast(game, kDeathRest)) {
            game.mode = MODE_GAME_OVER;
            game.sceneStep = 0;
            game.frameCounter = 0;
            PlaySong(SONG_GAME_OVER);
        }
        break;
    default:
        break;
    }
}

void StageClear(GameRecord& game) {
    if (game.stage == kLastStage) {
        game.sceneStep = 0;
        game.frameCounter = 0;
        game.textLine3[0] = '\0';
        game.textLine2[0] = '\0';
        game.mode = MODE_ENDING;
        return;
    }
    switch (game.sceneStep) {
    case 0:
        if (WaitsPast(game, kClearPause)) {
            game.sceneStep = 1;
            game.frameCounter = 0;
            PlaySong(SONG_STAGE_CLEAR);
        }
        break;
    case 1: {
        const int offset = game.bannerOffset;
        if (offset > kBannerClosed) game.sceneStep = 2;
        game.bannerSpeed += kBannerSpeedStep;
        game.bannerOffset = offset + game.bannerSpeed;
        break;
    }
    case 2:
        if (WaitsPast(game, kClearHold)) game.sceneStep = 3;
        break;
    case 3:
        game.stage += 1;
        StartStage(game);
        game.mode = MODE_PLAY;
        break;
    default:
        break;
    }
}

void GameOver(GameRecord& game) {
    if (AnyKeyDown(game)) {
        game.frameCounter = 0;
        game.mode = MODE_TITLE;
        game.textLine1[0] = '\0';
    }
    const int waited = game.frameCounter++;
    if (waited > kGameOverWait) {
        game.frameCounter = 0;
        game.mode = MODE_TITLE;
        game.textLine1[0] = '\0';
    }
}

}  // namespace

void UpdateGame(GameRecord& game) {
    switch (game.mode) {
    case MODE_TITLE: RunOpeningScene(game); break;
    case MODE_NEW_GAME: NewGame(game); break;
    case MODE_PLAY: Play(game); break;
    case MODE_DEATH: Death(game); break;
    case MODE_STAGE_CLEAR: StageClear(game); break;
    case MODE_GAME_OVER: GameOver(game); break;
    case MODE_ENDING: RunEndingScene(game); break;
    default: break;  // the logo runs while it is drawn
    }
}
