// Helpers of the timed scene steps.
#pragma once

#include <cstdio>

#include "game/record/game_record.h"

// Reads frameCounter and adds 1 to it; true when the value read is past n.
// With the counter at 0 on entry a step that waits past n thus ends on its
// (n + 2)-th frame.
inline bool WaitsPast(GameRecord& game, int n) { return game.frameCounter++ > n; }

// Copies a scene text into one of the record's text lines.
template <size_t N>
void SetSceneText(char (&line)[N], const char* text) {
    std::snprintf(line, N, "%s", text);
}

// True when any byte of the key-state array is 1.
inline bool AnyKeyDown(const GameRecord& game) {
    for (int code = 0; code < 256; ++code) {
        if (game.keys[code] == 1) return true;
    }
    return false;
}
