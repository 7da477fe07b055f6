// Role: the kit's key codes. Keys are named by DirectInput keyboard scan
// code, the index into the 256 key states. SDL scancodes and these codes both
// name physical key positions, so the table does not depend on the layout.
#pragma once

#include <cstdint>

namespace kit {

constexpr int kKeyCount = 256;

constexpr int DIK_ESCAPE = 1;
constexpr int DIK_Z = 44;
constexpr int DIK_X = 45;
constexpr int DIK_LEFT = 203;
constexpr int DIK_RIGHT = 205;

// The DirectInput code of an SDL scancode, or -1 for a key that has none.
int DikFromScancode(int scancode);

}  // namespace kit
