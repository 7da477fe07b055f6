// Role: the window's menu bar, drawn by the kit itself: one pop-up menu whose
// title sits in a strip above the client area, opened and chosen from with
// the mouse. Items may carry a radio mark. Choosing an item calls the menu's
// callback with the item's command, on the main thread while messages are
// processed; the game goes on running while the menu is open.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/compositor.h"

namespace kit {

// Height of the strip in window pixels; the client area starts below it.
constexpr int kMenuBarHeight = 20;
// The drop-down opens below the strip, 1 pixel of border, then its items,
// each this high (a separator 8 pixels).
constexpr int kMenuItemHeight = 20;

struct MenuItem {
    int command;       // 0 for a separator
    std::string text;  // UTF-8; "&" marks the access key and is not shown
};

using MenuCallback = int (*)(unsigned command);

// Attaches a menu titled title with items to the window, replacing any other.
void SetMenu(const std::string& title, const std::vector<MenuItem>& items, MenuCallback callback);

// Puts the radio mark on the item whose command is command and takes it from
// every other item whose command lies in first .. last.
void CheckMenuRadio(int first, int last, int command);

// The command of the marked item among first .. last, or 0 when none is marked.
int CheckedMenuItem(int first, int last);

}  // namespace kit

// What the window does with the menu (window.cpp); not for the game.
namespace kit::menu {

// Mouse events in window pixels (the game reads no mouse). A press on the
// title opens or closes the drop-down; a release over an item chooses it
// (the drop-down closes, then the callback runs); a press elsewhere closes it.
void MouseDown(int x, int y);
void MouseUp(int x, int y);
void MouseMove(int x, int y);
// Escape while the drop-down is open closes it and is taken.
bool EscapeDown();
// Closes the drop-down (the window lost the focus).
void Close();
bool IsOpen();

// Changes every time what the menu shows changes.
int Revision();
// Draws the strip, width wide and kMenuBarHeight high, into strip.
void DrawStrip(Picture& strip, int width);
// Draws the open drop-down into panel (sized to fit); false when it is closed.
bool DrawDropDown(Picture& panel);

// Forgets the menu.
void Reset();

}  // namespace kit::menu
