// Drawing a frame of the game into the off-screen picture the main loop has
// made the draw target and cleared. Besides drawing it keeps three timings
// that count displayed frames: the player's invulnerability, the tutorial
// overlay, and the logo's fade with its exit to the title.
#pragma once

#include "game/record/game_record.h"

// Draws one frame for the current mode; once a frame, after UpdateGame.
void DrawGame(GameRecord& game);
