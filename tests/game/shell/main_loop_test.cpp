// The main loop: what ends it, when the menu's exit is seen, and each frame shown
// at the chosen scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/main_loop.h"
#include "game/shell/screen_assets.h"
#include "game/record/window_menu.h"
#include "platform/kit/fake/fake_kit.h"
#include "platform/kit/menu_bar.h"
#include "platform/kit/picture.h"
#include "tests/game/shell/game_fixture.h"

namespace {

// A menu callback that paints the off-screen picture white before it passes
// the command on, to show what the rest of that pass does to the picture.
int PaintThenHandle(unsigned command) {
    // Logs "Menu" in the fake's call log, so the tests see where the callback ran among
    // ProcessMessages, GetKeyStates and PresentScaled.
    kit::fake::Record("Menu", {int(command)});
    // The white survives only if nothing clears the picture later in that pass; ExitFromTheMenu
    // test checks that every pixel ended opaque black instead.
    kit::FillPicture(*kit::FindPicture(gScreenGraph), 0xFFFFFFFFu);
    return OnWindowMenu(command);
}

class MainLoopTest : public GameFixture {
protected:
    // A 256 x 256 screen without alpha at scale 1, and a menu whose exit (106) and double-size
    // (108) items reach PaintThenHandle; ClearCalls keeps these set-up calls out of callNames.
    MainLoopTest() {
        gScreenGraph = kit::MakeScreen(256, 256, false);
        gWindowScale = 1;
        gExitRequested = false;
        kit::SetMenu("設定", {{106, "終了(&X)"}, {108, "2倍(&2)"}}, PaintThenHandle);
        kit::fake::ClearCalls();
        // The game-over wait counts its frames: one more for every UpdateGame.
        game().mode = MODE_GAME_OVER;
    }
    // Resets the globals the constructor set, so other tests start from the defaults.
    ~MainLoopTest() override {
        gExitRequested = false;
        gWindowScale = 1;
        gScreenGraph = -1;
    }

    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const auto& call : kit::fake::Calls()) names.push_back(call.name);
        return names;
    }
};

// One pass that did not end the loop: messages, then keys, then the scaled present.
const std::vector<std::string> kFullPass = {"ProcessMessages", "GetKeyStates", "PresentScaled"};

// Passes(2, {"ProcessMessages"}) gives seven names: two full passes, then the start of the pass
// that ended.
std::vector<std::string> Passes(int full, const std::vector<std::string>& last) {
    std::vector<std::string> out;
    for (int i = 0; i < full; ++i) out.insert(out.end(), kFullPass.begin(), kFullPass.end());
    out.insert(out.end(), last.begin(), last.end());
    return out;
}

TEST_F(MainLoopTest, AQuitMessageEndsTheLoopBeforeTheKeysAreRead) {
    // The quit comes in the third pass's messages; the two full passes each ran UpdateGame, and
    // the game-over wait counted them, giving a frame counter of 2.
    kit::fake::QuitAtPass(3);
    RunMainLoop(game(), keys_);
    EXPECT_EQ(callNames(), Passes(2, {"ProcessMessages"}));
    EXPECT_EQ(game().frameCounter, 2);
}

TEST_F(MainLoopTest, EscapeOrAFailedKeyReadEndsTheLoopBeforeTheGameRuns) {
    // Key 1 down from the first pass ends the loop right after GetKeyStates, before any
    // UpdateGame.
    kit::fake::SetKeys({1});
    RunMainLoop(game(), keys_);
    EXPECT_EQ(callNames(), Passes(0, {"ProcessMessages", "GetKeyStates"}));
    EXPECT_EQ(game().frameCounter, 0);

    // Resets the fake and the counter for the second case: the key read fails in pass 4, after
    // three full passes.
    kit::fake::Reset();
    game().frameCounter = 0;
    kit::fake::FailKeyReadAtPass(4);
    RunMainLoop(game(), keys_);
    EXPECT_EQ(callNames(), Passes(3, {"ProcessMessages", "GetKeyStates"}));
    EXPECT_EQ(game().frameCounter, 3);
}

TEST_F(MainLoopTest, NoOtherKeyEndsTheLoop) {
    // Nine keys held for five passes; the quit in pass 6 means five presents, one for each full
    // pass.
    kit::fake::SetKeys({2, 28, 44, 45, 57, 200, 203, 205, 208});
    kit::fake::QuitAtPass(6);
    RunMainLoop(game(), keys_);
    EXPECT_EQ(kit::fake::CallsNamed("PresentScaled").size(), 5u);
}

TEST_F(MainLoopTest, ExitFromTheMenuEndsThePassAfterTheClearAndBeforeTheGame) {
    // The exit is chosen in pass 3, and the quit at pass 10 is never reached, so the menu alone
    // ends the loop.
    kit::fake::ChooseMenuAt(3, CMD_EXIT);
    kit::fake::QuitAtPass(10);
    RunMainLoop(game(), keys_);
    EXPECT_EQ(callNames(), Passes(2, {"ProcessMessages", "Menu", "GetKeyStates"}));
    EXPECT_EQ(game().frameCounter, 2) << "the game did not run in the exit's pass";
    for (uint32_t pixel : kit::FindPicture(gScreenGraph)->pixels)
        ASSERT_EQ(pixel, 0xFF000000u) << "the off-screen picture was cleared after the menu ran";
}

TEST_F(MainLoopTest, EachFrameIsShownAtTheScaleTheMenuChose) {
    // The scale chosen in pass 2 already applies to that pass's present: pass 1 is shown at 1,
    // pass 2 at 2.
    kit::fake::ChooseMenuAt(2, CMD_SCALE_2);
    kit::fake::QuitAtPass(3);
    RunMainLoop(game(), keys_);
    const auto presents = kit::fake::CallsNamed("PresentScaled");
    ASSERT_EQ(presents.size(), 2u);
    EXPECT_EQ(presents[0].args, (std::vector<int>{gScreenGraph, 1}));
    EXPECT_EQ(presents[1].args, (std::vector<int>{gScreenGraph, 2}));
    EXPECT_EQ(kit::DrawTarget(), gScreenGraph);
}

}  // namespace
