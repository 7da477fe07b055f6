// The player: walking, jumping, throwing and catching the weapon, the push back
// after a hit, the goal, and the camera that follows.
#pragma once

#include "game/record/game_record.h"

// One logic step of the player.
void UpdatePlayer(GameRecord& game);
