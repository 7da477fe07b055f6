// UpdateItems and DropItem: falling, ageing and pick-up of the item slots.
#include "game/play/items.h"

#include <cstdlib>

#include "game/play/landing.h"
#include "game/record/sound_effect_list.h"
#include "game/play/tile_probe.h"

namespace {

constexpr int kDropSpeed = -13;
constexpr int kLifetime = 150;     // logic steps of a heal or power item
constexpr int kBlinkBelow = 50;    // it blinks during its last 50 steps
constexpr int kPowerStep = 4;
constexpr int kPowerMax = 20;
constexpr int kFlashStart = 15;

void PickUp(GameRecord& game, int slot) {
    game.itemState[slot] = ITEM_ABSENT;
    switch (slot) {
    case ITEM_HEAL:
        if (game.hp < HP_MAX) game.hp += 1;
        PlaySoundEffect(SE_ITEM);
        break;
    case ITEM_POWER:
        if (game.throwPower < kPowerMax) {
            game.throwPower += kPowerStep;
        } else if (game.hp < HP_MAX) {
            game.hp += 1;
        }
        PlaySoundEffect(SE_ITEM);
        break;
    case ITEM_SPECIAL:
        game.specialItemHeld = true;
        PlaySoundEffect(SE_SPECIAL_ITEM);
        game.flash = kFlashStart;
        for (int i = 0; i < 4; ++i) {
            game.sparkX[i] = game.playerX;
            game.sparkY[i] = game.playerY;
        }
        break;
    }
}

// Unlike the landing of other bodies, an item rises as far as it must, only
// never above PUSH_UP_LIMIT_Y.
void Fall(GameRecord& game, int slot) {
    AddGravity(game.itemVy[slot]);
    game.itemY[slot] += game.itemVy[slot] / 2;
    if (ProbeTileLowerHalf(game, game.itemX[slot], game.itemY[slot]) == 0) return;
    while (ProbeTileLowerHalf(game, game.itemX[slot], game.itemY[slot]) != 0) {
        game.itemY[slot] -= 1;
        if (game.itemY[slot] < PUSH_UP_LIMIT_Y) {
            game.itemY[slot] = PUSH_UP_LIMIT_Y;
            break;
        }
    }
    game.itemVy[slot] = 0;
}

void Age(GameRecord& game, int slot) {
    const int left = game.itemTimer[slot];
    game.itemTimer[slot] = left - 1;
    if (left < kBlinkBelow) game.itemState[slot] = game.itemState[slot] == ITEM_SHOWN ? ITEM_HIDDEN : ITEM_SHOWN;
    if (game.itemTimer[slot] == 0) game.itemState[slot] = ITEM_ABSENT;
}

}  // namespace

void DropItem(GameRecord& game, int slot, int x, int y) {
    game.itemVy[slot] = kDropSpeed;
    game.itemX[slot] = x;
    game.itemY[slot] = y;
    game.itemState[slot] = ITEM_SHOWN;
    game.itemTimer[slot] = kLifetime;
}

void UpdateItems(GameRecord& game) {
    for (int slot = ITEM_HEAL; slot <= ITEM_SPECIAL; ++slot) {
        if (game.itemState[slot] <= ITEM_ABSENT) continue;
        if (std::abs(game.playerX - game.itemX[slot]) < 10 && std::abs(game.playerY - game.itemY[slot]) < 16) {
            // Taken: it neither falls nor ages any more, so a blinking item
            // cannot come back under the player to be taken twice.
            PickUp(game, slot);
            continue;
        }
        Fall(game, slot);
        if (slot != ITEM_SPECIAL) Age(game, slot);
    }
}
