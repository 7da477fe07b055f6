// The per-frame state machine of the game over GameMode: the play logic on
// every second frame, the death, stage-clear and game-over sequences, and the
// hand-over to the opening, title and ending scenes.
#pragma once

#include "game/record/game_record.h"

// One frame of the game, before it is drawn. game.keys must be set.
void UpdateGame(GameRecord& game);
