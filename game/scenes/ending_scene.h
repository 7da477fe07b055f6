// The ending story after the last stage (mode MODE_ENDING). It cannot be
// skipped; its last step hands over to the title screen.
#pragma once

#include "game/record/game_record.h"

// Steps 0 .. 13; step s from 1 to 12 shows ending picture s - 1, step 13 the
// last ending picture.
constexpr int ENDING_LAST_STEP = 13;

// One frame of the ending.
void RunEndingScene(GameRecord& game);
