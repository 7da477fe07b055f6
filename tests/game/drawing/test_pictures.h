// Small test pictures with known colours in place of the game's artwork:
// every cell of every sheet is one flat colour of its own inside a one-pixel
// transparent frame, so a misplaced or wrong cell shows at once.
#pragma once

#include <cstdint>

#include "game/record/game_record.h"

// The sheets, for CellColour.
enum TestSheet {
    SHEET_LOGO, SHEET_TUTORIAL, SHEET_BACK, SHEET_BOSS, SHEET_CLEAR, SHEET_ENDING1, SHEET_ENDING2, SHEET_HERO,
    SHEET_ITEMS, SHEET_MAP_CHIP, SHEET_MONSTERS, SHEET_OPENING, SHEET_TITLE, SHEET_FRAME,
};

// Opaque colour (0xFFRRGGBB) of cell n of a sheet; cells count along rows.
uint32_t CellColour(int sheet, int n);

// Colour of the item sheet's 16 x 16 cell whose top-left corner is (x, y).
uint32_t ItemColour(int x, int y);

// Makes the fifteen pictures in the kit and puts their handles into game.
// The play background is a plain colour whose alpha is 0, to show that it is
// drawn without transparency; the tutorial is transparent but for a 20 x 10
// block at (200, 200).
void MakeTestPictures(GameRecord& game);
