// Role: the kit's window. One window with a menu bar (menu_bar.h) above a
// client area that shows the game's off-screen picture scaled by a whole
// factor without smoothing; window events turned into key states by
// DirectInput code (dik_keys.h) and menu commands; the frame flip paced to
// 60 frames a second whatever the display does. Over SDL2; under SDL's dummy
// video driver it runs with no display.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

struct WindowSettings {
    std::string title;  // UTF-8
    int clientWidth = 256;
    int clientHeight = 256;
    int display = 0;  // opened on this display when there are that many
    bool resizable = true;
    const uint32_t* icon = nullptr;  // iconSize x iconSize pixels, 0xAARRGGBB, or null
    int iconSize = 0;
    std::string instanceName;  // when set, a second running instance is refused
};

// Opens the window. 0, or -1 when there is no display to open it on or
// another instance is running (said on standard error).
int Init(const WindowSettings& settings);

// Closes the window and releases pictures, the font, the sound effects, the
// audio output and the instance guard.
void End();

// Handles the pending window events: keys, focus, the menu (whose callback
// runs here). 0, or -1 when the window was closed or the program is asked to
// quit (also by SIGINT or SIGTERM).
int ProcessMessages();

// Copies the 256 key states (1 down, 0 up) by DirectInput code. 0, or -1
// when the window is not open. Every key reads up after the window loses the
// keyboard focus.
int GetKeyStates(uint8_t keys[256]);

// Resizes the client area (the menu bar comes on top).
void SetClientSize(int width, int height);
// The client area's size as last set.
void ClientSize(int& width, int& height);

// Shows picture handle scaled by scale (whole factor, nearest pixel) at the
// top-left of the client area, clears the rest of the window to black, draws
// the menu bar and flips. Returns no sooner than 1/60 s after the previous
// flip; when more than 100 ms behind it starts counting afresh.
void PresentScaled(int handle, int scale);

}  // namespace kit
