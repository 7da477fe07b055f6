// UpdateEnemies: alive enemies walking, pausing, jumping, touching the player and
// meeting the weapon; defeated ones falling and dropping items.
#include "game/play/enemies.h"

#include <cstdlib>
#include <initializer_list>

#include "game/play/items.h"
#include "game/play/landing.h"
#include "game/record/sound_effect_list.h"
#include "game/play/tile_probe.h"
#include "platform/kit/random.h"

namespace {

constexpr int kJumpSpeed = -16;
constexpr int kStunSteps = 8;
constexpr int kKnockbackSteps = 6;
constexpr int kInvulnerableFrames = 60;
constexpr int kDefeatSpeed = -15;    // the hop of a defeated enemy
constexpr int kVanishBelowY = 640;   // a defeated enemy is gone past this

// Both axes must be strictly closer than 16 pixels, so the two 16 x 16 boxes overlap.
bool Overlaps(int ax, int ay, int bx, int by) { return std::abs(ax - bx) < 16 && std::abs(ay - by) < 16; }

void TouchPlayer(GameRecord& game, int k) {
    // No further hit lands while the push-back or the invulnerability from an earlier hit is still
    // running.
    if (!Overlaps(game.playerX, game.playerY, game.enemyX[k], game.enemyY[k]) || game.knockback != 0 ||
        game.invulnerability != 0) {
        return;
    }
    game.knockback = kKnockbackSteps;
    game.hp -= 1;
    // Pushed back the way the enemy walks.
    game.facing = 2 * game.enemyDir[k];
    PlaySoundEffect(SE_PLAYER_HIT);
    game.invulnerability = kInvulnerableFrames;
    if (game.hp == 0) {
        // DrawPlayer subtracts 256 to get the dying pose.
        game.deathFrame = 256 + game.walkFrame + game.facing;
        game.dead = true;
        game.frameCounter = 0;
        game.animCounter = 0;
        game.sceneStep = 0;
    }
}

void DropItems(GameRecord& game, int k) {
    int sum = 0;
    // Defeated enemies already have 0 hit points, so the sum is 0 only when the enemy just
    // defeated was the last one with hit points left.
    for (int i = 0; i < game.enemyCount[game.stage]; ++i) sum += game.enemyHp[i];
    if (sum == 0) {
        DropItem(game, ITEM_SPECIAL, game.enemyX[k], game.enemyY[k]);
        return;
    }
    for (int slot : {ITEM_HEAL, ITEM_POWER}) {
        // Heal and power each drop with a 1-in-3 chance, and only into an empty slot.
        if (game.itemState[slot] == ITEM_ABSENT && kit::Random(3) == 0) {
            DropItem(game, slot, game.enemyX[k], game.enemyY[k]);
        }
    }
}

void MeetWeapon(GameRecord& game, int k) {
    if (!Overlaps(game.weaponX[0], game.weaponY[0], game.enemyX[k], game.enemyY[k])) return;
    if (game.weaponState == WEAPON_FLYING) {
        game.enemyStun[k] = kStunSteps;
        // A hit throws the weapon back the way it came.
        game.weaponVx = -game.weaponVx;
        game.weaponVy = -game.weaponVy;
        game.enemyHp[k] -= 1;
        if (game.enemyHp[k] == 0) {
            PlaySoundEffect(SE_ENEMY_DEFEATED);
            game.enemyState[k] = ENEMY_DEFEATED;
            game.enemyVy[k] = kDefeatSpeed;
            DropItems(game, k);
        }
    } else if (game.weaponState == WEAPON_LOOSE) {
        // A loose weapon touched by an enemy is nudged leftward: by 4 when the enemy's direction
        // is 0, and by 2 when it is 1.
        game.weaponVx += 2 * game.enemyDir[k] - 4;
    }
}

void UpdateAliveEnemy(GameRecord& game, int k) {
    const int oldX = game.enemyX[k];
    // A new pause length is drawn at random, about once every 65 steps, and can replace a pause
    // already running.
    if (kit::Random(65) == 0) game.enemyPause[k] = kit::Random(10);

    bool moved = true;
    if (game.enemyStun[k] > 0) {
        game.enemyStun[k] -= 1;
        // A stunned enemy is pushed back at twice its walking speed.
        game.enemyX[k] = oldX - 2 * game.enemySpeed[k];
    } else if (game.enemyPause[k] > 0) {
        game.enemyPause[k] -= 1;
        moved = false;
    } else {
        game.enemyX[k] = oldX + game.enemySpeed[k];
        // The walk toggle alternates only while the enemy is on the ground.
        game.enemyWalkToggle[k] = game.enemyWalkToggle[k] == 0 && game.enemyOnGround[k] > 0 ? 1 : 0;
    }
    // On meeting a wall the enemy returns to its old x and turns around.
    if (moved && ProbeTileLowerHalf(game, game.enemyX[k], game.enemyY[k]) != 0) {
        game.enemyX[k] = oldX;
        game.enemySpeed[k] = -game.enemySpeed[k];
        game.enemyDir[k] = game.enemyDir[k] == 0 ? 1 : 0;
    }

    AddGravity(game.enemyVy[k]);
    // Vertical speed is in half pixels, so a speed of 13 moves 6 pixels.
    game.enemyY[k] += game.enemyVy[k] / 2;
    if (ProbeTileLowerHalf(game, game.enemyX[k], game.enemyY[k]) != 0) {
        ResolveLanding(game, game.enemyX[k], game.enemyY[k], game.enemyVy[k]);
        game.enemyOnGround[k] = 1;
        game.enemyVy[k] = 0;
    }

    // Only an enemy below the player jumps, now and then, from firm ground.
    if (game.enemyY[k] > game.playerY && game.enemyOnGround[k] > 0 && kit::Random(50) == 0 &&
        ProbeTileLowerHalf(game, game.enemyX[k], game.enemyY[k] + 1) != 0) {
        game.enemyVy[k] = kJumpSpeed;
        game.enemyOnGround[k] = 0;
    }

    TouchPlayer(game, k);
    MeetWeapon(game, k);
}

void UpdateDefeatedEnemy(GameRecord& game, int k) {
    game.enemyWalkToggle[k] = game.enemyWalkToggle[k] == 0 ? 1 : 0;
    // A defeated enemy drifts 2 pixels a step, to the right when its direction is 0 and to the
    // left otherwise.
    game.enemyX[k] += game.enemyDir[k] == 0 ? 2 : -2;
    game.enemyY[k] += game.enemyVy[k] / 2;
    if (game.enemyY[k] > kVanishBelowY) game.enemyState[k] = ENEMY_GONE;
    // The fall speed grows by 1 up to 12 and then jumps straight to 16. Starting from -15, it
    // takes 27 steps to reach 12.
    game.enemyVy[k] = game.enemyVy[k] + 1 <= 12 ? game.enemyVy[k] + 1 : 16;
}

}  // namespace

void UpdateEnemies(GameRecord& game) {
    for (int k = 0; k < game.enemyCount[game.stage]; ++k) {
        if (game.enemyState[k] == ENEMY_ALIVE) {
            UpdateAliveEnemy(game, k);
        } else if (game.enemyState[k] == ENEMY_DEFEATED) {
            UpdateDefeatedEnemy(game, k);
        }
    }
}
