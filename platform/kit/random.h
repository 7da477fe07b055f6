// Role: the kit's random numbers for the game.
#pragma once

namespace kit {

// A uniformly drawn integer from 0 to n inclusive (0 for n below 1).
int Random(int n);

}  // namespace kit
