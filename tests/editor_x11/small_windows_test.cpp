// The rename window and the message boxes as real windows under a private X
// server, driven with synthetic keys and clicks.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "synth/bank/rename_window.h"
#include "tests/common/test_host.h"
#include "tests/editor_x11/xvfb_server.h"
#include "tests/synth/bank_fixture.h"

// Fontconfig loads its configuration once a process and keeps it to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// These are the X keysyms for Return, Escape, BackSpace and left Shift; key() turns them into
// keycodes through the server's keyboard map.
constexpr xcb_keysym_t kReturn = 0xff0d, kEscape = 0xff1b, kBackSpace = 0xff08, kShiftL = 0xffe1;

// One X server serves the suite. Each test gets its own connection, the whole keyboard map and a
// fresh plugin. The plugin is created last, so TearDown can tell from it whether SetUp got that
// far.
class SmallWindows : public BankTest {
protected:
    static void SetUpTestSuite() { server = new XvfbServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server->installed) GTEST_SKIP() << server->failure;
        ASSERT_TRUE(server->running()) << server->failure;
        BankTest::SetUp();
        installUiService(nullptr);  // the real windows
        x = xcb_connect(server->display.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(x), 0);
        screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        const xcb_setup_t* setup = xcb_get_setup(x);
        // The count covers every keycode from min to max inclusive; with min 8 and max 255, that
        // is 248 keycodes.
        auto cookie = xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(setup->max_keycode - setup->min_keycode + 1));
        keymap = xcb_get_keyboard_mapping_reply(x, cookie, nullptr);
        ASSERT_NE(keymap, nullptr);
        minKeycode = setup->min_keycode;
        plugin = new QuorbelVST(HostRecorder::callback);
    }
    void TearDown() override {
        // A skipped test has created nothing, and the server is not running, so it returns here.
        if (!server->running()) return;
        // A failed SetUp assertion leaves whatever it had not reached unset.
        if (plugin != nullptr) closePlugin(plugin->getAeffect());
        std::free(keymap);
        if (x != nullptr) xcb_disconnect(x);
        BankTest::TearDown();
    }

    void sync() { std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); }

    // It polls up to 400 times at 5 ms each, about two seconds, and returns false on timeout;
    // callers assert on the result.
    static bool eventually(const std::function<bool()>& what) {
        for (int i = 0; i < 400; ++i) {
            if (what()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The mapped top-level windows named name.
    std::vector<xcb_window_t> windowsNamed(const std::string& name) {
        // Only direct children of the root are searched, and only viewable ones. WM_NAME is read
        // up to 64 units of four bytes. A window with no WM_NAME has no STRING type and is
        // skipped, so "" finds only windows whose name is set but empty, which is how the tests
        // find message boxes.
        std::vector<xcb_window_t> found;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, screen->root), nullptr);
        if (!tree) return found;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t w = xcb_query_tree_children(tree)[i];
            auto* attrs = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, w), nullptr);
            const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attrs);
            auto* prop = xcb_get_property_reply(
                x, xcb_get_property(x, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
            if (prop && prop->type == XCB_ATOM_STRING && viewable &&
                std::string(static_cast<const char*>(xcb_get_property_value(prop)),
                            size_t(xcb_get_property_value_length(prop))) == name)
                found.push_back(w);
            std::free(prop);
        }
        std::free(tree);
        return found;
    }
    xcb_window_t waitForWindow(const std::string& name) {
        std::vector<xcb_window_t> w;
        // The assignment inside the lambda keeps the last list seen, so the window is returned
        // even though eventually gives back only a bool.
        eventually([&] { return !(w = windowsNamed(name)).empty(); });
        return w.empty() ? 0 : w.front();
    }

    void clickAt(xcb_window_t w, int wx, int wy) {
        // The point inside w is turned into root coordinates, the pointer moves there, and the
        // press and release then happen wherever the pointer is.
        auto* t = xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, w, screen->root, int16_t(wx), int16_t(wy)), nullptr);
        ASSERT_NE(t, nullptr);
        xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, t->dst_x, t->dst_y, 0);
        xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(t);
        sync();
    }
    bool focused(xcb_window_t w) {
        auto* f = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
        const bool is = f && f->focus == w;
        std::free(f);
        return is;
    }

    // Presses the key that types sym, with shift when it is on the second level.
    void key(xcb_keysym_t sym) {
        // A keysym is looked up on the first level of each keycode, then on the second. Only a
        // second-level match is pressed with left Shift, which goes down before the key and comes
        // up after it. X keycodes start at 8 or above, so 0 can mean none.
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keymap);
        const int per = keymap->keysyms_per_keycode;
        const int n = xcb_get_keyboard_mapping_keysyms_length(keymap) / per;
        auto find = [&](xcb_keysym_t s, int level) -> int {
            for (int k = 0; k < n; ++k)
                if (syms[k * per + level] == s) return minKeycode + k;
            return 0;
        };
        int code = find(sym, 0);
        const bool shift = code == 0;
        if (shift) code = find(sym, 1);
        ASSERT_NE(code, 0) << "no key for " << sym;
        const int shiftCode = find(kShiftL, 0);
        if (shift) xcb_test_fake_input(x, XCB_KEY_PRESS, uint8_t(shiftCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x, XCB_KEY_PRESS, uint8_t(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x, XCB_KEY_RELEASE, uint8_t(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        if (shift) xcb_test_fake_input(x, XCB_KEY_RELEASE, uint8_t(shiftCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void type(const std::string& text) {
        // For printable ASCII, each character's X keysym equals its code. The cast through
        // unsigned char keeps bytes above 127 from turning negative.
        for (char c : text) key(xcb_keysym_t(static_cast<unsigned char>(c)));
    }

    // Opens the rename window on program and gives it the keyboard.
    xcb_window_t openRenameOn(int program) {
        plugin->setProgram(program);
        return openRename();
    }
    xcb_window_t openRename() {
        // Setting the command index to 1.0 opens the rename window. Clicking inside its field
        // gives it the keyboard, and the test waits until the server reports it focused. 0 is
        // returned when either step times out.
        plugin->getAeffect()->setParameter(plugin->getAeffect(), kCmdRenameProgram, 1.0f);
        const xcb_window_t w = waitForWindow("OverWriteProgram");
        if (w == 0) return 0;
        clickAt(w, 100, 40);  // in the field
        if (!eventually([&] { return focused(w); })) return 0;
        return w;
    }
    std::string nameOf(int program) {
        // The bank lock is held while the name is read.
        std::lock_guard<std::mutex> bank(programBankLock());
        return programName(gProgramBank.programs[program]);
    }

    static XvfbServer* server;
    xcb_connection_t* x = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_get_keyboard_mapping_reply_t* keymap = nullptr;
    int minKeycode = 0;
    QuorbelVST* plugin = nullptr;
};

XvfbServer* SmallWindows::server = nullptr;

// The rename must reach program 4, whose parameters, with TL set to 1.0, were captured when the
// window opened, even though program 7 is chosen before the name is typed. One backspace per
// character of the old name empties the field.
TEST_F(SmallWindows, TypedTextAndEnterRenameTheProgramCapturedAtOpening) {
    plugin->setProgram(4);
    plugin->setParameter(kOp1TotalLevel, 1.0f);
    const std::string old = nameOf(4);
    ASSERT_NE(openRename(), 0u);
    plugin->setProgram(7);  // another program chosen meanwhile
    for (size_t i = 0; i < old.size(); ++i) key(kBackSpace);
    type("Bright Pad #1");
    key(kReturn);
    ASSERT_TRUE(eventually([&] { return !renameWindowOpen(); }));
    EXPECT_EQ(nameOf(4), "Bright Pad #1");
    EXPECT_EQ(nameOf(7), programName(gProgramBank.programs[7]));
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        EXPECT_EQ(gProgramBank.programs[4].param[kOp1TotalLevel], 1.0f) << "the parameters captured at opening";
    }
    EXPECT_EQ(readFile(bankPath).size(), 121480u);

    // The save's message box; its OK button closes it.
    xcb_window_t box = waitForWindow("");
    ASSERT_NE(box, 0u);
    auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, box), nullptr);
    ASSERT_NE(g, nullptr);
    clickAt(box, g->width / 2, g->height - 24);
    std::free(g);
    EXPECT_TRUE(eventually([&] { return windowsNamed("").empty(); }));
}

// Thirty backspaces empty the field whatever it held. Of the 30 letters typed, only the first 23
// may be kept.
TEST_F(SmallWindows, TheFieldTakesAtMost23Bytes) {
    ASSERT_NE(openRenameOn(9), 0u);
    for (int i = 0; i < 30; ++i) key(kBackSpace);
    type("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
    key(kReturn);
    ASSERT_TRUE(eventually([&] { return !renameWindowOpen(); }));
    EXPECT_EQ(nameOf(9), "ABCDEFGHIJKLMNOPQRSTUVW");
}

// Both ways out are tried on the same program: Escape, and a click at (152, 70) on CANCEL.
// Afterwards the bank file must be byte for byte the same, and no message box may appear.
TEST_F(SmallWindows, EscapeAndCancelChangeNothing) {
    const Bytes before = readFile(bankPath);
    const std::string old = nameOf(3);
    ASSERT_NE(openRenameOn(3), 0u);
    type("zzz");
    key(kEscape);
    ASSERT_TRUE(eventually([&] { return !renameWindowOpen(); }));
    EXPECT_EQ(nameOf(3), old);

    const xcb_window_t w = openRenameOn(3);
    ASSERT_NE(w, 0u);
    type("yyy");
    clickAt(w, 110 + 42, 60 + 10);  // CANCEL
    ASSERT_TRUE(eventually([&] { return !renameWindowOpen(); }));
    EXPECT_EQ(nameOf(3), old);
    EXPECT_EQ(readFile(bankPath), before) << "nothing saved";
    EXPECT_TRUE(windowsNamed("").empty()) << "and nothing reported";
}

TEST_F(SmallWindows, AWindowManagersCloseIsCancel) {
    const std::string old = nameOf(6);
    const xcb_window_t w = openRenameOn(6);
    ASSERT_NE(w, 0u);
    type("abc");
    auto atom = [&](const char* name) {
        auto* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    };
    // A window manager's close is a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Sent
    // with an empty event mask, it goes to the client that created the window.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = w;
    close.type = atom("WM_PROTOCOLS");
    close.data.data32[0] = atom("WM_DELETE_WINDOW");
    xcb_send_event(x, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    sync();
    ASSERT_TRUE(eventually([&] { return !renameWindowOpen(); }));
    EXPECT_EQ(nameOf(6), old);
    EXPECT_TRUE(windowsNamed("OverWriteProgram").empty());
}

// The name's bytes are not valid UTF-8. Pressing Return with no edits must leave them exactly as
// they were.
TEST_F(SmallWindows, ANameThatIsNotUtf8OpensAndComesBackAsItWas) {
    plugin->setProgram(8);
    char shiftJis[] = "\x83\x54\x83\x93 bass";
    plugin->setProgramName(shiftJis);
    ASSERT_NE(openRename(), 0u);
    key(kReturn);
    ASSERT_TRUE(eventually([&] { return !renameWindowOpen(); }));
    EXPECT_EQ(nameOf(8), shiftJis);
}

// The box must be wider than 180 pixels. The test gives it the keyboard itself before pressing
// Return.
TEST_F(SmallWindows, SaveShowsAMessageBoxThatEnterCloses) {
    plugin->getAeffect()->setParameter(plugin->getAeffect(), kCmdSaveBank, 1.0f);
    const xcb_window_t box = waitForWindow("");
    ASSERT_NE(box, 0u);
    auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, box), nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->width, 180) << "wide enough for the path and the count";
    std::free(g);
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, box, XCB_CURRENT_TIME);
    sync();
    key(kReturn);
    EXPECT_TRUE(eventually([&] { return windowsNamed("").empty(); }));
}

// The only instance is closed while both the rename window and a message box are open, and that
// must close both. A new instance created afterwards must see no rename window.
TEST_F(SmallWindows, TheLastInstanceClosesWhatIsStillOpen) {
    ASSERT_NE(openRenameOn(2), 0u);
    plugin->getAeffect()->setParameter(plugin->getAeffect(), kCmdSaveBank, 1.0f);
    ASSERT_NE(waitForWindow(""), 0u);
    closePlugin(plugin->getAeffect());
    plugin = new QuorbelVST(HostRecorder::callback);
    EXPECT_FALSE(renameWindowOpen());
    EXPECT_TRUE(eventually([&] { return windowsNamed("OverWriteProgram").empty() && windowsNamed("").empty(); }));
}

}  // namespace
