// What the game shows with: the window menu, the off-screen picture every
// frame is drawn into, the default font, the fifteen pictures and the stage
// maps. LoadAssets loads them after the songs, the sound effects and the
// audio timer.
#pragma once

#include "game/record/game_record.h"

// Kit handle of the 256 x 256 off-screen picture (no alpha channel) that the
// game draws into and the main loop shows.
extern int gScreenGraph;

// Attaches the menu (radio mark on the current scale), makes gScreenGraph,
// sets the default font to size 12, thickness 1, loads the pictures (logo,
// tutorial, then the thirteen of the table) and then the stage maps.
void LoadScreenAssets(GameRecord& game);
