// The main loop: one pass a displayed frame, the game's unit of time.
#pragma once

#include <cstdint>

#include "game/record/game_record.h"

// Runs frames until the window closes or the program is asked to quit, a key
// read fails or Escape is down, or the exit command was chosen. Each pass:
// window messages (the menu's commands run here), the 256 key states into
// keys, the off-screen picture made the target and cleared, the exit test,
// UpdateGame, DrawGame, and the picture shown at the window scale.
void RunMainLoop(GameRecord& game, uint8_t keys[256]);
