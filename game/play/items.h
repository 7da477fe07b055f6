// The three item slots: dropped by defeated enemies, falling to the floor,
// blinking before they expire, and picked up by touch.
#pragma once

#include "game/record/game_record.h"

// Values of itemState.
enum ItemState {
    ITEM_ABSENT = 0,
    ITEM_SHOWN = 1,
    ITEM_HIDDEN = 2,  // present, in the hidden phase of its blink
};

// Puts the item of a slot at (x, y), hopping up, with its full lifetime.
void DropItem(GameRecord& game, int slot, int x, int y);

// One logic step of the three item slots.
void UpdateItems(GameRecord& game);
