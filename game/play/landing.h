// Landing resolution: moving a body that has ended a vertical move inside solid
// tiles back out of them, one pixel a move and at most ten moves.
#pragma once

#include "game/record/game_record.h"

// The highest a push up leaves a body: no body is pushed above y = 112.
constexpr int PUSH_UP_LIMIT_Y = 112;

// Gravity of a logic step: a vertical speed (half pixels per logic step)
// grows by 1 up to 13.
inline void AddGravity(int& vy) {
    if (vy <= 12) vy += 1;
}

// Pushes the body at (x, y) up until its lower half is clear, at most ten
// moves; a move that would leave it above PUSH_UP_LIMIT_Y puts it there and
// stops. Returns true when that limit stopped it.
bool PushBodyUp(const GameRecord& game, int x, int& y);

// For a body whose lower half touches a solid tile after its vertical move:
// pushed down when its head is in a solid tile too (a ceiling), unless the
// lower half is in a one-way tile 16 or 17; pushed up otherwise. vy becomes 0.
// Returns true when a push up was stopped by PUSH_UP_LIMIT_Y.
bool ResolveLanding(const GameRecord& game, int x, int& y, int& vy);
