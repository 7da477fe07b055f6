// Landing resolution: a body pushed down or up out of solid tiles.
#include "game/play/landing.h"

#include "game/play/tile_probe.h"

namespace {

constexpr int kMaxPushMoves = 10;

void PushBodyDown(const GameRecord& game, int x, int& y) {
    // The body always moves at least one pixel, and stops as soon as its lower half is clear or
    // after ten moves.
    for (int move = 1;; ++move) {
        y += 1;
        if (move == kMaxPushMoves || ProbeTileLowerHalf(game, x, y) == 0) return;
    }
}

}  // namespace

bool PushBodyUp(const GameRecord& game, int x, int& y) {
    for (int move = 1;; ++move) {
        y -= 1;
        // The tenth move ends the push before either check, so a body can be left inside a tile.
        if (move == kMaxPushMoves) return false;
        if (y < PUSH_UP_LIMIT_Y) {
            // A body at y = 115 with no clearance reaches 111 on its fourth move, is set to 112,
            // and the push reports the limit.
            y = PUSH_UP_LIMIT_Y;
            return true;
        }
        if (ProbeTileLowerHalf(game, x, y) == 0) return false;
    }
}

bool ResolveLanding(const GameRecord& game, int x, int& y, int& vy) {
    const int up = ProbeTileUpperLeft(game, x, y);
    const int low = ProbeTileLowerHalf(game, x, y);
    bool stoppedAtLimit = false;
    // A one-way tile under the body always wins over a ceiling, so the body is pushed up.
    if (up == 1 && low != TILE_ONE_WAY && low != TILE_ONE_WAY_ALT) {
        PushBodyDown(game, x, y);
    } else {
        stoppedAtLimit = PushBodyUp(game, x, y);
    }
    vy = 0;
    return stoppedAtLimit;
}
