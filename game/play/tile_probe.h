// Tile probes: how every moving body of the game (player, weapon, items,
// enemies) meets the stage map. A body is a 16 x 16 box whose top-left corner
// is its position; world coordinates are pixels, y downwards.
#pragma once

#include "game/record/game_record.h"

// Tile values by class. 1 .. 31 are solid, 32 .. 255 are scenery, and 0 is
// the void that also lies around the 64 x 64 map.
enum TileValue {
    TILE_VOID = 0,
    TILE_GOAL = 14,        // solid goal tiles
    TILE_GOAL_ALT = 30,
    TILE_ONE_WAY = 16,     // solid, but a landing body is always pushed up
    TILE_ONE_WAY_ALT = 17,
    TILE_SCENERY = 32,     // first value that is not solid
};

// The tile of the current stage under world point (x, y). The divisions round
// towards zero, so x from -15 to -1 still reads column 0; any column or row
// outside 0 .. 63 reads TILE_VOID.
int TileAt(const GameRecord& game, int x, int y);

// 1 when (x, y) or (x, y + 7), the upper half of a body's left edge, lies in a
// tile below 32 (the void counts), else 0.
int ProbeTileUpperLeft(const GameRecord& game, int x, int y);

// Looks at (x, y + 8), (x, y + 15), (x + 15, y + 8), (x + 15, y + 15) in this
// order and answers the value of the first tile below 32; 0 when there is none.
// A void tile met first therefore answers 0 (no contact) even when a later
// point is in a solid tile. Callers take any other answer as contact.
int ProbeTileLowerHalf(const GameRecord& game, int x, int y);
