// The key codes: SDL scancodes to DirectInput codes.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <set>

#include "platform/kit/dik_keys.h"

namespace {

TEST(DikKeysTest, ScancodesGiveTheirDirectInputCodes) {
    // DirectInput codes of extended keys are the base key's code plus 128. For example, right Ctrl
    // is 29 + 128 = 157, right Alt is 56 + 128 = 184, and keypad Enter is 28 + 128 = 156.
    const struct {
        SDL_Scancode scancode;
        int dik;
    } cases[] = {
        // The game's own keys.
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45},
        {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
        // Rows of the main block, by their first and last keys.
        {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
        // Keypad, navigation and the right-hand modifiers.
        {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_KP_MULTIPLY, 55},
        {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PRINTSCREEN, 183},
        {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_LGUI, 219}, {SDL_SCANCODE_RGUI, 220}, {SDL_SCANCODE_APPLICATION, 221},
        {SDL_SCANCODE_NONUSBACKSLASH, 86},
        // Japanese keyboards.
        {SDL_SCANCODE_INTERNATIONAL2, 112}, {SDL_SCANCODE_INTERNATIONAL3, 125},
        {SDL_SCANCODE_INTERNATIONAL4, 121}, {SDL_SCANCODE_INTERNATIONAL5, 123},
    };
    // The scancode's name labels any failure.
    for (const auto& c : cases) EXPECT_EQ(kit::DikFromScancode(c.scancode), c.dik) << SDL_GetScancodeName(c.scancode);
}

// SDL orders the letters A to Z and then the digits 1 to 9 and 0 in one run of 36 scancodes.
// Having 36 distinct codes proves no two of them share one.
TEST(DikKeysTest, EveryLetterAndDigitHasItsOwnCode) {
    std::set<int> codes;
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s) {
        const int dik = kit::DikFromScancode(s);
        EXPECT_GT(dik, 0) << SDL_GetScancodeName(SDL_Scancode(s));
        codes.insert(dik);
    }
    EXPECT_EQ(codes.size(), 36u);
}

TEST(DikKeysTest, ScancodesWithoutACodeAndOutOfRangeGiveNone) {
    // -1 means no code. The list covers a real scancode without a code (F24) as well as values
    // below and past the scancode range.
    for (int s : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_F24), -1, int(SDL_NUM_SCANCODES), 100000})
        EXPECT_EQ(kit::DikFromScancode(s), -1) << s;
}

}  // namespace
