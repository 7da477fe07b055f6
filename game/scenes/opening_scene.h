// The opening story and the title screen that ends it (mode MODE_TITLE).
#pragma once

#include "game/record/game_record.h"

// Story steps 0 .. 8, then the title screen.
constexpr int OPENING_TITLE_STEP = 9;

// One frame of the opening or title. Any key starts a new game.
void RunOpeningScene(GameRecord& game);
