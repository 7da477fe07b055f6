// The weapon: carried, thrown in an arc that bounces off walls and floors, or
// lying loose until the player touches it.
#pragma once

#include "game/record/game_record.h"

// One logic step of the weapon; runs last in the step, after the player,
// enemies and items.
void UpdateWeapon(GameRecord& game);
