// RunMainLoop: messages, keys, the menu's exit, a frame updated, drawn and shown.
#include "game/shell/main_loop.h"

#include "game/drawing/draw_game.h"
#include "game/shell/screen_assets.h"
#include "game/shell/update_game.h"
#include "game/record/window_menu.h"
#include "platform/kit/dik_keys.h"
#include "platform/kit/picture.h"
#include "platform/kit/window.h"

void RunMainLoop(GameRecord& game, uint8_t keys[256]) {
    for (;;) {
        if (kit::ProcessMessages() != 0) return;
        if (kit::GetKeyStates(keys) != 0 || keys[kit::DIK_ESCAPE]) return;
        // The target is set and cleared before the exit test, so a pass that ends on the menu's
        // exit presents no new picture.
        kit::SetDrawTarget(gScreenGraph);
        kit::ClearDrawTarget();
        if (gExitRequested) return;
        // The state is stepped before it is drawn, so each shown frame reflects this pass's
        // update.
        UpdateGame(game);
        DrawGame(game);
        kit::PresentScaled(gScreenGraph, gWindowScale);
    }
}
