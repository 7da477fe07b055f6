// StartStage and the song of each stage.
#include "game/play/stage_start.h"

#include "game/play/enemies.h"
#include "game/play/items.h"
#include "game/record/song_id.h"
#include "music/playing/sequencer.h"

namespace {

constexpr int kLastStage = STAGE_COUNT - 1;
constexpr int kStartThrowPower = 16;

int StageSong(int stage) {
    if (stage == 0) return SONG_STAGE1;
    // Stage 0 has its own song, the last stage plays the boss song, and every other stage shares
    // SONG_STAGE2.
    if (stage == kLastStage) return SONG_BOSS;
    return SONG_STAGE2;
}

}  // namespace

void StartStage(GameRecord& game) {
    const int s = game.stage;
    PlaySong(StageSong(s));

    game.playerX = game.playerStartX[s];
    game.playerY = game.playerStartY[s];
    game.cameraX = game.cameraStartX[s];
    game.cameraY = game.cameraStartY[s];
    game.playerVy = 0;

    // The weapon lies beside the player, to be picked up.
    game.weaponX[0] = game.weaponStartX[s];
    game.weaponY[0] = game.weaponStartY[s];
    game.weaponState = WEAPON_LOOSE;
    game.throwPower = kStartThrowPower;
    game.weaponVx = 0;
    game.weaponVy = 0;
    game.throwCooldown = 0;

    game.specialItemHeld = false;
    game.knockback = 0;
    game.deathFrame = 0;
    game.frameCounter = 0;
    game.animCounter = 0;
    game.sceneStep = 0;
    game.tutorialCounter = 0;

    for (int k = 0; k < game.enemyCount[s]; ++k) {
        const int* entry = game.enemyTable[s][k];
        // Each row holds x, y, direction, kind, hit points and speed class, as listed in
        // game_record.cpp's placement table.
        const int x = entry[0], y = entry[1], direction = entry[2], kind = entry[3], hp = entry[4];
        const int speedClass = entry[5];
        game.enemyX[k] = x;
        game.enemyY[k] = y;
        game.enemyDir[k] = direction;
        game.enemyKind[k] = kind;
        game.enemyHp[k] = hp;
        // Speed class 0 gives 2 pixels a step and class 1 gives 4. Direction 0 makes the speed
        // negative, so the enemy walks left.
        const int speed = (4 * speedClass + 4) / 2;
        game.enemySpeed[k] = direction == 0 ? -speed : speed;
        // Each enemy starts on the ground with its walk toggle at 1 and no stun.
        game.enemyWalkToggle[k] = 1;
        game.enemyOnGround[k] = 1;
        game.enemyStun[k] = 0;
        game.enemyState[k] = ENEMY_ALIVE;
    }

    // Every item slot is emptied and the spark flash is stopped, so nothing carries over from the
    // last stage.
    for (int slot = ITEM_HEAL; slot <= ITEM_SPECIAL; ++slot) game.itemState[slot] = ITEM_ABSENT;
    game.flash = 0;
}
