// UpdateWeapon: the weapon's flight, bounces and trail.
#include "game/play/weapon.h"

#include "game/play/landing.h"
#include "game/play/tile_probe.h"

namespace {

constexpr int kFriction = 2;  // half pixels per logic step, towards 0

void ShiftTrail(GameRecord& game) {
    // Index 1 holds the previous step's position and index 2 the one before that. The trail keeps
    // shifting even while the weapon is held.
    game.weaponX[2] = game.weaponX[1];
    game.weaponY[2] = game.weaponY[1];
    game.weaponX[1] = game.weaponX[0];
    game.weaponY[1] = game.weaponY[0];
}

}  // namespace

void UpdateWeapon(GameRecord& game) {
    ShiftTrail(game);
    if (game.weaponState == WEAPON_HELD) {
        // A held weapon sits 4 pixels up and left of the player and ignores its speeds.
        game.weaponX[0] = game.playerX - 4;
        game.weaponY[0] = game.playerY - 4;
        return;
    }
    game.weaponX[0] += game.weaponVx;
    if (ProbeTileLowerHalf(game, game.weaponX[0], game.weaponY[0]) != 0) {
        // On hitting a wall the weapon reverses and steps back by the new speed.
        game.weaponVx = -game.weaponVx;
        game.weaponX[0] += game.weaponVx;
    }
    if (game.weaponVx < 0) {
        // Friction takes 2 toward zero without crossing it; a speed of 1 becomes 0.
        game.weaponVx = game.weaponVx + kFriction > 0 ? 0 : game.weaponVx + kFriction;
    } else if (game.weaponVx > 0) {
        game.weaponVx = game.weaponVx - kFriction < 0 ? 0 : game.weaponVx - kFriction;
    }
    AddGravity(game.weaponVy);
    game.weaponY[0] += game.weaponVy / 2;
    if (ProbeTileLowerHalf(game, game.weaponX[0], game.weaponY[0]) != 0) {
        PushBodyUp(game, game.weaponX[0], game.weaponY[0]);
        // A floor contact reverses the vertical speed, so the weapon bounces, and a flying weapon
        // becomes loose.
        game.weaponVy = -game.weaponVy;
        if (game.weaponState == WEAPON_FLYING) game.weaponState = WEAPON_LOOSE;
    }
}
