// The settings menu: its commands, attaching it, and the command of a scale.
#include "game/record/window_menu.h"

#include "game/record/game_record.h"
#include "platform/kit/menu_bar.h"
#include "platform/kit/window.h"

// Starts at 1, the scale StartUp also uses to size the first window.
int gWindowScale = 1;
bool gExitRequested = false;

int OnWindowMenu(unsigned commandId) {
    const int command = static_cast<int>(commandId & 0xFFFFu);
    int scale = 0;
    switch (command) {
    case CMD_EXIT:
        gExitRequested = true;
        // Exit leaves the scale and the radio mark alone; the main loop sees the flag after this
        // pass's message processing.
        return 0;
    case CMD_SCALE_1: scale = 1; break;
    case CMD_SCALE_2: scale = 2; break;
    case CMD_SCALE_3: scale = 3; break;
    case CMD_SCALE_4: scale = 4; break;
    case CMD_SCALE_8: scale = 8; break;
    default:
        return 0;
    }
    gWindowScale = scale;
    // Scale 3, for example, gives a 768 x 768 client area, without the 40 extra rows of the first
    // window.
    kit::SetClientSize(SCREEN_SIZE * scale, SCREEN_SIZE * scale);
    kit::CheckMenuRadio(CMD_SCALE_1, CMD_SCALE_8, command);
    return 0;
}

void AttachSettingsMenu() {
    kit::SetMenu("設定",
                 {{CMD_SCALE_1, "等倍(&1)"},
                  {CMD_SCALE_2, "2倍(&2)"},
                  {CMD_SCALE_3, "3倍(&3)"},
                  {CMD_SCALE_4, "4倍(&4)"},
                  {CMD_SCALE_8, "8倍(&8)"},
                  {0, ""},
                  {CMD_EXIT, "終了(&X)"}},
                 OnWindowMenu);
    // An unexpected gWindowScale maps to CMD_SCALE_1, so the mark lands on one of the five scale
    // items.
    kit::CheckMenuRadio(CMD_SCALE_1, CMD_SCALE_8, ScaleCommand(gWindowScale));
}

int ScaleCommand(int scale) {
    switch (scale) {
    case 2: return CMD_SCALE_2;
    case 3: return CMD_SCALE_3;
    case 4: return CMD_SCALE_4;
    case 8: return CMD_SCALE_8;
    default: return CMD_SCALE_1;
    }
}
