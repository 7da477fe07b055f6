// The window under SDL's dummy video driver: no display is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/kit/dik_keys.h"
#include "platform/kit/menu_bar.h"
#include "platform/kit/picture.h"
#include "platform/kit/window.h"

namespace {

// Holds the commands the menu handler received, in order; SetUp clears it for each test.
std::vector<unsigned> gChosen;

int RecordChoice(unsigned command) {
    gChosen.push_back(command);
    // Only 107 to 111 form the radio group. Choosing one moves the mark to it, so CheckedMenuItem
    // reports it; other commands leave the mark where it is.
    if (command >= 107 && command <= 111) kit::CheckMenuRadio(107, 111, int(command));
    return 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy drivers and the software renderer let Init succeed with no display or sound
        // device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        kit::WindowSettings settings;
        settings.title = "ペルコの冒険";
        settings.clientWidth = 256;
        settings.clientHeight = 296;
        // Every WindowTest depends on this Init; TearDown's End is its pair.
        ASSERT_EQ(kit::Init(settings), 0);
        gChosen.clear();
    }
    void TearDown() override { kit::End(); }

    static void push(const SDL_Event& event) {
        // SDL_PushEvent takes a non-const pointer, so a local copy is pushed.
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
    }
    static void key(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        push(event);
    }
    static void click(int x, int y) {
        SDL_Event event{};
        // A click pushes a press and then a release at the same point; both wait in the queue
        // until the next ProcessMessages.
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.state = SDL_PRESSED;
        push(event);
        event.type = SDL_MOUSEBUTTONUP;
        event.button.state = SDL_RELEASED;
        push(event);
    }
    // GetKeyStates fills one byte per slot for 256 slots; the result lists the held slots in
    // ascending order, whatever order the events came in.
    static std::vector<int> down() {
        uint8_t keys[256];
        EXPECT_EQ(kit::GetKeyStates(keys), 0);
        std::vector<int> out;
        for (int i = 0; i < 256; ++i)
            if (keys[i]) out.push_back(i);
        return out;
    }
};

TEST_F(WindowTest, KeyEventsSetTheirDirectInputSlot) {
    key(SDL_SCANCODE_Z, true);
    key(SDL_SCANCODE_RIGHT, true);
    ASSERT_EQ(kit::ProcessMessages(), 0);
    // Z sets slot 44 and Right sets slot 205.
    EXPECT_EQ(down(), (std::vector<int>{44, 205}));

    key(SDL_SCANCODE_Z, false);
    key(SDL_SCANCODE_F13, true);      // a key the game never names still counts as a key
    key(SDL_SCANCODE_AC_HOME, true);  // one of the few without a code
    ASSERT_EQ(kit::ProcessMessages(), 0);
    // Z's release clears 44 while Right stays held at 205, and the two new keys set slots 100 and
    // 178.
    EXPECT_EQ(down(), (std::vector<int>{100, 178, 205}));
}

TEST_F(WindowTest, LosingTheFocusLetsGoOfEveryKey) {
    key(SDL_SCANCODE_X, true);
    key(SDL_SCANCODE_LEFT, true);
    ASSERT_EQ(kit::ProcessMessages(), 0);
    // X is slot 45 and Left is slot 203.
    ASSERT_EQ(down(), (std::vector<int>{45, 203}));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    ASSERT_EQ(kit::ProcessMessages(), 0);
    // No key-up events were sent: losing the focus alone clears every slot.
    EXPECT_TRUE(down().empty());
}

TEST_F(WindowTest, AQuitEventEndsMessageProcessing) {
    ASSERT_EQ(kit::ProcessMessages(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // ProcessMessages answers 0 while the queue has no quit event and -1 once it sees SDL_QUIT.
    EXPECT_EQ(kit::ProcessMessages(), -1);
}

TEST_F(WindowTest, MenuClicksCallTheHandlerAndMoveTheRadioMark) {
    kit::SetMenu("設定",
                 {{107, "等倍(&1)"}, {108, "2倍(&2)"}, {109, "3倍(&3)"}, {110, "4倍(&4)"}, {111, "8倍(&8)"},
                  {0, ""}, {106, "終了(&X)"}},
                 RecordChoice);
    // 107 is marked first, so the checks below show the mark moving.
    kit::CheckMenuRadio(107, 111, 107);

    // The drop-down's items start 1 pixel below the strip, one item height each.
    const auto itemY = [](int row) { return kit::kMenuBarHeight + 1 + row * kit::kMenuItemHeight + 5; };
    // The separator follows the five items, and +2 lands inside its band. exitY puts the exit item
    // 8 pixels after the separator's start.
    const int separatorY = kit::kMenuBarHeight + 1 + 5 * kit::kMenuItemHeight + 2;
    const int exitY = kit::kMenuBarHeight + 1 + 5 * kit::kMenuItemHeight + 8 + 5;

    // (5, 5) lies on the menu title inside the strip.
    click(5, 5);  // the title opens the drop-down
    ASSERT_EQ(kit::ProcessMessages(), 0);
    EXPECT_TRUE(kit::menu::IsOpen());
    click(30, itemY(1));
    ASSERT_EQ(kit::ProcessMessages(), 0);
    EXPECT_EQ(gChosen, (std::vector<unsigned>{108}));
    // RecordChoice moved the radio mark from 107 to 108.
    EXPECT_EQ(kit::CheckedMenuItem(107, 111), 108);
    EXPECT_FALSE(kit::menu::IsOpen()) << "choosing closes the drop-down";

    // All of the clicks below are handled by one ProcessMessages, in queue order: a click on a
    // closed drop-down, opening it, the separator, row 4 (111, which closes it), opening it again,
    // and exit (106).
    click(30, itemY(1));  // closed: a click there is the game's, not the menu's
    click(5, 5);
    click(30, separatorY);  // the separator chooses nothing and leaves the drop-down open
    click(30, itemY(4));
    click(5, 5);
    click(30, exitY);
    ASSERT_EQ(kit::ProcessMessages(), 0);
    EXPECT_EQ(gChosen, (std::vector<unsigned>{108, 111, 106}));
    // 106 is outside 107 to 111, so the mark stays on 111.
    EXPECT_EQ(kit::CheckedMenuItem(107, 111), 111);

    click(5, 5);
    click(200, 200);  // a click outside closes it without a choice
    ASSERT_EQ(kit::ProcessMessages(), 0);
    EXPECT_FALSE(kit::menu::IsOpen());
    EXPECT_EQ(gChosen.size(), 3u);
}

TEST_F(WindowTest, EscapeClosesAnOpenMenuWithoutReachingTheGame) {
    kit::SetMenu("設定", {{107, "等倍(&1)"}}, RecordChoice);
    click(5, 5);
    key(SDL_SCANCODE_ESCAPE, true);
    ASSERT_EQ(kit::ProcessMessages(), 0);
    EXPECT_FALSE(kit::menu::IsOpen());
    // The open menu takes the Escape press: no key slot is set.
    EXPECT_TRUE(down().empty());
    key(SDL_SCANCODE_ESCAPE, true);
    ASSERT_EQ(kit::ProcessMessages(), 0);
    // With the menu closed, the same key reaches the key states.
    EXPECT_EQ(down(), (std::vector<int>{kit::DIK_ESCAPE}));
}

TEST_F(WindowTest, ClientSizeLeavesRoomForTheMenuBar) {
    // The client size excludes the menu strip, so the window is kMenuBarHeight taller than asked.
    kit::SetClientSize(512, 512);
    int w = 0, h = 0;
    kit::ClientSize(w, h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    SDL_Window* window = nullptr;  // the kit's one window, whatever its id
    // SDL window ids start at 1, and the kit does not hand out its window, so ids are scanned
    // until one answers.
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512 + kit::kMenuBarHeight);
}

TEST_F(WindowTest, PresentsArePacedToSixtyAFrameWithNothingWaitingForADisplay) {
    const int screen = kit::MakeScreen(256, 256, false);
    const auto start = std::chrono::steady_clock::now();
    // At 60 presents a second, 120 presents need at least 2 seconds; the dummy driver waits for no
    // display, so the kit's own pacing gives the delay, and 1.95 leaves room for timer slack.
    for (int i = 0; i < 120; ++i) kit::PresentScaled(screen, 8);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.95);
}

TEST(WindowWithoutDisplayTest, InitFailsPlainlyWhenNoDisplayCanBeOpened) {
    // The unknown driver makes Init fail. The later calls answer -1, and End must still be
    // callable after the failed Init.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    kit::WindowSettings settings;
    EXPECT_EQ(kit::Init(settings), -1);
    uint8_t keys[256];
    EXPECT_EQ(kit::GetKeyStates(keys), -1);
    EXPECT_EQ(kit::ProcessMessages(), -1);
    kit::End();
}

}  // namespace
