// Setting a stage up: its song, the player, camera and weapon at the stage's
// start positions, and its enemies from the placement table.
#pragma once

#include "game/record/game_record.h"

// Sets up stage `stage`. Hit points, jumps, the walking frame, facing,
// invulnerability and the jump latch carry over; so do each enemy's vertical
// speed and pause.
void StartStage(GameRecord& game);
