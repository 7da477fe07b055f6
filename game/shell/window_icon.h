// The window's icon, drawn here: a 32 x 32 picture.
#pragma once

#include <cstdint>

// The icon's pixels (0xAARRGGBB, size x size, row by row); size is set to 32.
const uint32_t* WindowIcon(int& size);
