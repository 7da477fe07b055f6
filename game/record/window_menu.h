// The window's settings menu and what it controls: the window scale and the
// exit request. OnWindowMenu is the kit's menu-command callback; it runs on
// the main thread while the kit processes window messages.
#pragma once

// Program resources.
enum ResourceId : int {
    ICON_MAIN = 102,
    MENU_SETTINGS = 103,
    CMD_EXIT = 106,
    CMD_SCALE_1 = 107,
    CMD_SCALE_2 = 108,
    CMD_SCALE_3 = 109,
    CMD_SCALE_4 = 110,
    CMD_SCALE_8 = 111,
};

// The factor the 256 x 256 picture is shown at: 1, 2, 3, 4 or 8.
extern int gWindowScale;
// Set by the exit command; the main loop ends on it.
extern bool gExitRequested;

// Acts on the low 16 bits of commandId: exit sets gExitRequested; a scale
// command sets gWindowScale, makes the client area 256 * scale square and
// moves the radio mark to that command. Always answers 0.
int OnWindowMenu(unsigned commandId);

// Attaches the settings menu ("設定": the five scales, a separator, exit) to
// the window with OnWindowMenu as its callback, the radio mark on the current
// scale.
void AttachSettingsMenu();

// The menu command of a window scale (CMD_SCALE_1 for anything but 2, 3, 4, 8).
int ScaleCommand(int scale);
