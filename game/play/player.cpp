// UpdatePlayer: walking, jumping, throwing and catching, and the camera.
#include "game/play/player.h"

#include <cstdlib>

#include "game/play/landing.h"
#include "game/record/sound_effect_list.h"
#include "game/play/tile_probe.h"
#include "music/playing/sequencer.h"
#include "platform/kit/dik_keys.h"

namespace {

constexpr int kWalkStep = 4;        // pixels per logic step
constexpr int kJumpSpeed = -16;     // half pixels per logic step
constexpr int kShortJumpSpeed = -4;
constexpr int kThrowSpeedY = -8;
constexpr int kThrowCooldown = 4;   // logic steps between acts of the throw key
constexpr int kPullStep = 2;        // pixels the throw key pulls a weapon that is away
constexpr int kCameraStep = 4;

bool KeyDown(const GameRecord& game, int code) { return game.keys[code] != 0; }

void Walk(GameRecord& game, int dx, int facing) {
    game.playerX += dx;
    game.facing = facing;
    // The walking frame alternates only while a jump is left, that is, on the ground.
    game.walkFrame = game.walkFrame == 0 && game.jumpsLeft > 0 ? 1 : 0;
}

void MoveHorizontally(GameRecord& game) {
    if (game.knockback > 0) {
        // The push shrinks as knockback counts down: 7, 6, 6, 5, 5, 4, for 33 pixels in all over
        // six steps.
        const int push = (game.knockback + 8) / 2;
        game.playerX += game.facing == FACING_RIGHT ? -push : push;
        game.knockback -= 1;
        return;
    }
    if (KeyDown(game, kit::DIK_RIGHT)) Walk(game, kWalkStep, FACING_RIGHT);
    // With both arrow keys held, the two steps cancel out and the player ends up facing left.
    if (KeyDown(game, kit::DIK_LEFT)) Walk(game, -kWalkStep, FACING_LEFT);
}

// Touching the weapon takes it in hand; the cool-down never reaches 8, so a
// touch always does.
void Catch(GameRecord& game) {
    if (std::abs(game.playerX - game.weaponX[0]) < 12 && std::abs(game.playerY - game.weaponY[0]) < 16 &&
        game.throwCooldown < 8) {
        const bool wasHeld = game.weaponState == WEAPON_HELD;
        game.weaponState = WEAPON_HELD;
        if (!wasHeld) PlaySoundEffect(SE_CATCH);
    }
}

void MoveVertically(GameRecord& game) {
    AddGravity(game.playerVy);
    const bool jumpKey = KeyDown(game, kit::DIK_Z);
    // A jump needs a fresh press of Z, because the latch is cleared only on release, and solid
    // ground one pixel below.
    if (jumpKey && !game.jumpLatch && game.jumpsLeft > 0 &&
        ProbeTileLowerHalf(game, game.playerX, game.playerY + 1) != 0) {
        game.jumpsLeft -= 1;
        game.jumpLatch = true;
        game.playerVy = kJumpSpeed;
    }
    // Releasing Z while still rising fast (speeds -15 to -4) cuts the speed to -4, which gives a
    // short jump.
    if (!jumpKey && game.playerVy > kJumpSpeed && game.playerVy < -3) game.playerVy = kShortJumpSpeed;
    if (!jumpKey) game.jumpLatch = false;
    game.playerY += game.playerVy / 2;
    if (ProbeTileLowerHalf(game, game.playerX, game.playerY) != 0) {
        game.jumpsLeft = 1;
        // A landing pushed up against PUSH_UP_LIMIT_Y leaves no jump.
        if (ResolveLanding(game, game.playerX, game.playerY, game.playerVy)) game.jumpsLeft = 0;
    }
}

void Throw(GameRecord& game) {
    // Pressing throw while the weapon is away pulls it 2 pixels toward the player instead of
    // throwing.
    if (!KeyDown(game, kit::DIK_X) || game.throwCooldown != 0) return;
    PlaySoundEffect(SE_THROW);
    game.throwCooldown = kThrowCooldown;
    if (game.weaponState != WEAPON_HELD) {
        game.weaponX[0] += game.weaponX[0] < game.playerX ? kPullStep : -kPullStep;
        return;
    }
    game.weaponVy = kThrowSpeedY;
    game.weaponState = WEAPON_FLYING;
    if (game.facing == FACING_RIGHT) {
        game.weaponVx = game.throwPower;
        // A throw to the right starts 8 pixels ahead of the player.
        game.weaponX[0] += 8;
    } else {
        game.weaponVx = -game.throwPower;
    }
    // Thrown straight into a wall: it stays in hand.
    if (ProbeTileLowerHalf(game, game.weaponX[0], game.weaponY[0]) != 0) {
        game.weaponVy = 0;
        game.weaponState = WEAPON_HELD;
        game.weaponVx = 0;
    }
}

void FollowWithCamera(GameRecord& game) {
    // The horizontal view scrolls 4 pixels a step to keep the player between 64 and 160 from its
    // left edge. The vertical view snaps to keep the player between 80 and 160.
    if (game.playerX - game.cameraX > 160) game.cameraX += kCameraStep;
    if (game.playerX - game.cameraX < 64) game.cameraX -= kCameraStep;
    if (game.playerY - game.cameraY > 160) game.cameraY = game.playerY - 160;
    if (game.playerY - game.cameraY < 80) game.cameraY = game.playerY - 80;
}

}  // namespace

void UpdatePlayer(GameRecord& game) {
    const int oldX = game.playerX;
    // The goal is looked for 24 pixels to the right, whichever way the player faces. The rest of
    // the step still runs after stage clear is set.
    const int ahead = TileAt(game, game.playerX + 24, game.playerY);
    if ((ahead == TILE_GOAL || ahead == TILE_GOAL_ALT) && game.specialItemHeld) {
        game.mode = MODE_STAGE_CLEAR;
        game.bannerOffset = 0;
        game.bannerSpeed = 0;
        StopAllMusic();
    }
    MoveHorizontally(game);
    // Moving into a wall puts the player back at the old x.
    if (ProbeTileLowerHalf(game, game.playerX, game.playerY) != 0) game.playerX = oldX;
    Catch(game);
    MoveVertically(game);
    Throw(game);
    // Throw sets the cool-down to 4 and it drops to 3 in the same step, so throws are 4 steps
    // apart.
    if (game.throwCooldown > 0) game.throwCooldown -= 1;
    FollowWithCamera(game);
}
