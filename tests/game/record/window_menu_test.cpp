// The settings menu: attached with its mark, the scale commands and exit.
#include <gtest/gtest.h>

#include "game/record/window_menu.h"
#include "platform/kit/fake/fake_kit.h"
#include "platform/kit/menu_bar.h"

namespace {

using kit::fake::Call;

// Each test starts at scale 1, with no exit requested and the menu attached to a freshly reset
// fake kit.
class WindowMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::fake::Reset();
        gWindowScale = 1;
        gExitRequested = false;
        AttachSettingsMenu();
    }
    void TearDown() override {
        gWindowScale = 1;
        gExitRequested = false;
        kit::fake::Reset();
    }
};

TEST_F(WindowMenuTest, TheMenuIsAttachedWithTheMarkOnTheCurrentScale) {
    // The menu is attached with one SetMenu call carrying only its title text.
    EXPECT_EQ(kit::fake::CallsNamed("SetMenu"), (std::vector<Call>{{"SetMenu", {}, "設定"}}));
    // Items 107 to 111 form one radio group, and 107, scale 1, is marked at start.
    EXPECT_EQ(kit::CheckedMenuItem(107, 111), 107);
}

// Commands 107 to 111 select scales 1, 2, 3, 4 and 8, and the client side is 256 times the scale.
// Only the low 16 bits are read: 0x1006D has 0x6D = 109, which is scale 3.
TEST_F(WindowMenuTest, ScaleCommandsSizeTheWindowAndMoveTheMark) {
    const struct {
        unsigned command;
        int scale;
        int side;  // client width and height
        int marked;
    } cases[] = {
        {108, 2, 512, 108},
        {109, 3, 768, 109},
        {110, 4, 1024, 110},
        {111, 8, 2048, 111},
        {107, 1, 256, 107},
        {0x1006Du, 3, 768, 109},   // only the low 16 bits count
        {0xFFFF006Fu, 8, 2048, 111},
    };
    for (const auto& c : cases) {
        kit::fake::ClearCalls();
        // The handler returns 0 for every command tried here.
        EXPECT_EQ(OnWindowMenu(c.command), 0);
        EXPECT_EQ(gWindowScale, c.scale) << c.command;
        // The size is set before the mark moves, and no other kit call is made.
        EXPECT_EQ(kit::fake::Calls(), (std::vector<Call>{{"SetClientSize", {c.side, c.side}},
                                                          {"CheckMenuRadio", {107, 111, c.marked}}}))
            << "scale, then size, then mark: " << c.command;
        EXPECT_EQ(kit::CheckedMenuItem(107, 111), c.marked);
        EXPECT_FALSE(gExitRequested);
    }
}

TEST_F(WindowMenuTest, ExitOnlyRequestsTheEndAndOtherCommandsDoNothing) {
    // The scale is set to 4 first, so an unchanged scale after the loop shows the other commands
    // left it alone.
    OnWindowMenu(110);
    kit::fake::ClearCalls();
    // 0x10000 has 0 in its low 16 bits and 0x1FFFF has 0xFFFF. Neither is a menu command.
    for (unsigned command : {0u, 103u, 105u, 112u, 0x10000u, 0x1FFFFu}) {
        EXPECT_EQ(OnWindowMenu(command), 0);
        EXPECT_FALSE(gExitRequested) << command;
    }
    EXPECT_TRUE(kit::fake::Calls().empty());
    EXPECT_EQ(gWindowScale, 4);

    // Exit only sets gExitRequested. It makes no kit call and leaves the scale as it was.
    EXPECT_EQ(OnWindowMenu(0x2006Au), 0);  // 106 in the low 16 bits
    EXPECT_TRUE(gExitRequested);
    EXPECT_EQ(gWindowScale, 4);
    EXPECT_TRUE(kit::fake::Calls().empty()) << "exit neither resizes nor marks";
}

}  // namespace
