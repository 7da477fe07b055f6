// gGame and its start values: the per-stage start positions and enemy
// placements.
#include "game/record/game_record.h"

#include <cstring>

#include "game/record/window_menu.h"

// This is the one record that play, drawing and the scenes all read and change.
GameRecord gGame;
int gLogicPhase = 0;

namespace {

// The live enemy count of each stage, from the first stage to the boss stage.
constexpr int kStartEnemyCount[STAGE_COUNT] = {1, 1, 3, 4, 4, 4, 2};

// x, y, direction, kind, hp, speed class.
constexpr int kPlacements[STAGE_COUNT][kStageEnemyMax][kPlacementFields] = {
    {{350, 220, 1, 0, 1, 0}},
    {{300, 220, 1, 0, 1, 0}},
    {{150, 150, 1, 0, 1, 0}, {400, 400, 0, 0, 1, 0}, {450, 450, 0, 1, 2, 0}},
    {{160, 320, 1, 0, 1, 0}, {400, 320, 0, 0, 1, 0}, {200, 280, 1, 1, 2, 0}, {400, 280, 0, 1, 2, 0}},
    {{160, 320, 1, 0, 1, 0}, {400, 320, 0, 1, 2, 0}, {400, 100, 1, 1, 2, 0}, {200, 280, 1, 2, 3, 0}},
    {{160, 320, 1, 0, 1, 0}, {200, 220, 0, 1, 2, 0}, {200, 280, 1, 1, 2, 0}, {400, 280, 0, 2, 3, 0}},
    {{300, 220, 1, 0, 12, 1}, {400, 220, 0, 1, 8, 1}},
};

// This is checked at compile time, so a count too large for the live slots or the table rows stops
// the build.
constexpr bool countsFitTheLiveSlots() {
    for (int n : kStartEnemyCount)
        if (n < 0 || n > kStageEnemyMax || n > kEnemyTableRows) return false;
    return true;
}
static_assert(countsFitTheLiveSlots(), "every stage's enemies fit the live enemy slots");

// Start positions per stage; the weapon starts a few pixels from the player so it can be picked
// up.
constexpr int kPlayerStartX[STAGE_COUNT] = {172, 120, 120, 160, 140, 200, 120};
constexpr int kPlayerStartY[STAGE_COUNT] = {360, 220, 220, 220, 220, 480, 220};
constexpr int kCameraStartX[STAGE_COUNT] = {64, 32, 32, 74, 50, 98, 62};
constexpr int kCameraStartY[STAGE_COUNT] = {206, 80, 64, 80, 96, 336, 96};
constexpr int kWeaponStartX[STAGE_COUNT] = {176, 136, 136, 176, 150, 216, 136};
constexpr int kWeaponStartY[STAGE_COUNT] = {336, 220, 208, 220, 220, 480, 220};

// gGame has its start values before any code of the program runs.
const bool gGameInitialised = (InitGameRecord(gGame), true);

}  // namespace

void InitGameRecord(GameRecord& game) {
    // Every field starts at zero. Play begins with one jump, a full-screen view and the logo mode.
    std::memset(&game, 0, sizeof game);
    game.jumpsLeft = 1;
    game.viewWidth = SCREEN_SIZE;
    game.viewHeight = SCREEN_SIZE;
    game.mode = MODE_LOGO;
    std::memcpy(game.playerStartX, kPlayerStartX, sizeof kPlayerStartX);
    std::memcpy(game.playerStartY, kPlayerStartY, sizeof kPlayerStartY);
    std::memcpy(game.cameraStartX, kCameraStartX, sizeof kCameraStartX);
    std::memcpy(game.cameraStartY, kCameraStartY, sizeof kCameraStartY);
    std::memcpy(game.weaponStartX, kWeaponStartX, sizeof kWeaponStartX);
    std::memcpy(game.weaponStartY, kWeaponStartY, sizeof kWeaponStartY);
    std::memcpy(game.enemyCount, kStartEnemyCount, sizeof kStartEnemyCount);
    std::memcpy(game.enemyPlacements, kPlacements, sizeof kPlacements);
    // The window scale and the exit request are reset along with the record.
    gWindowScale = 1;
    gExitRequested = false;
}
