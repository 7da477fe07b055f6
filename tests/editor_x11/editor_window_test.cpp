// The editor in a real X11 window under a private X server: synthetic input
// reaches its controls, its window shows what it composed, and a parent the
// host destroyed first costs nothing.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/editor/editor_fixture.h"
#include "tests/editor_x11/xvfb_server.h"

namespace {

// One X server is shared by the whole suite. Each test gets its own connection and a white parent
// window of 472 × 469 at the root's origin, the editor's own size.
class EditorUnderX : public EditorTest {
protected:
    static void SetUpTestSuite() { server = new XvfbServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        // A server that is not installed skips the test, and one that is installed but not running
        // fails it.
        if (!server->installed) GTEST_SKIP() << server->failure;
        ASSERT_TRUE(server->running()) << server->failure;
        EditorTest::SetUp();
        x = xcb_connect(server->display.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(x), 0);
        screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        parent = xcb_generate_id(x);
        const uint32_t white = screen->white_pixel;
        xcb_create_window(x, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 472, 469, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        xcb_map_window(x, parent);
        // The parent is mapped before the editor is opened.
        sync();
    }
    void TearDown() override {
        // When the server is not running, which includes skipped tests, SetUp may not have created
        // the plugin, so nothing is closed.
        if (!server->running()) return;
        EditorTest::TearDown();
        xcb_disconnect(x);
    }

    // The X server answers requests in order, so once this reply arrives, every earlier request
    // has been handled.
    void sync() { std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); }

    void openInParent() {
        // The parent's X window id is passed as the pointer argument.
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent))), 1);
        frame = static_cast<VstGui3*>(plugin->getEditor())->getFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->getWindow(), 0u);
        HostRecorder::reset();
    }

    void fake(uint8_t type, uint8_t detail, int px = 0, int py = 0) {
        // Motion goes to root coordinates. The tests pass editor coordinates here, which depends
        // on the parent sitting at the root's origin and the editor filling it from its corner.
        xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, screen->root, int16_t(px), int16_t(py), 0);
        sync();
    }
    void pointerTo(CPoint p) { fake(XCB_MOTION_NOTIFY, 0, p.x, p.y); }

    // Idles as a host does until the gesture on tag has ended.
    bool idleUntilEndOf(int tag) {
        // The calls are looked for only after idle calls, for up to 400 × 5 ms, about two seconds.
        // end(tag) as the last recorded call means the whole gesture has arrived.
        for (int i = 0; i < 400; ++i) {
            idle();
            const auto calls = editCalls();
            if (!calls.empty() && calls.back() == end(tag)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The window's pixels equal the composed picture's.
    bool showsSurface() {
        const uint32_t w = frame->getWindow();
        xcb_get_image_reply_t* img =
            xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, 472, 469, ~0u), nullptr);
        if (!img) return false;
        const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
        const int n = xcb_get_image_data_length(img) / 4;
        bool same = n == 472 * 469;
        for (int i = 0; same && i < n; ++i) {
            const CColor c = frame->getSurface().pixel(i % 472, i / 472);
            // The top byte of each pixel is masked off, and the low 24 bits are compared with the
            // surface's colour packed as r, g, b.
            same = (px[i] & 0xffffff) == (uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
        std::free(img);
        return same;
    }

    static XvfbServer* server;
    xcb_connection_t* x = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t parent = 0;
};

XvfbServer* EditorUnderX::server = nullptr;

TEST_F(EditorUnderX, OpensAsAChildOfTheHostsWindow) {
    openInParent();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, parent), nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(xcb_query_tree_children_length(tree), 1);
    EXPECT_EQ(xcb_query_tree_children(tree)[0], frame->getWindow());
    std::free(tree);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, frame->getWindow()), nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 472);
    EXPECT_EQ(g->height, 469);
    std::free(g);
}

TEST_F(EditorUnderX, ClicksAndDragsFromTheServerChangeParameters) {
    openInParent();
    // The vibrato switch starts off in the loaded program, so one click must turn it on.
    ASSERT_EQ(read(kVibratoSwitch), 0.0f);
    pointerTo({16 + 12, 395 + 12});  // the vibrato switch
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    ASSERT_TRUE(idleUntilEndOf(kVibratoSwitch));
    EXPECT_EQ(editCalls(),
              (std::vector<EditCall>{begin(kVibratoSwitch), automate(kVibratoSwitch, 1.0f), end(kVibratoSwitch)}));
    EXPECT_EQ(read(kVibratoSwitch), 1.0f);

    HostRecorder::reset();
    // Ten moves of 10 pixels raise the pointer by 100 pixels. The test expects that to add 0.5 to
    // the value.
    const int tl = kOp4TotalLevel;  // low enough on the screen for a long drag up
    const float start = read(tl);
    pointerTo({176 + 12, 178 + 12});
    fake(XCB_BUTTON_PRESS, 1);
    for (int dy = 10; dy <= 100; dy += 10) pointerTo({176 + 12, 178 + 12 - dy});
    fake(XCB_BUTTON_RELEASE, 1);
    ASSERT_TRUE(idleUntilEndOf(tl));
    const auto calls = editCalls();
    EXPECT_EQ(calls.front(), begin(tl));
    ASSERT_GE(calls.size(), 3u);
    // The call before the final end-edit is the last automate. The stored value snaps down to a
    // step of 1/127. Taking start 0.25 as an example: 0.75 × 127 = 95.25, stored as 95 / 127. The
    // 0.0001 keeps a product that lands exactly on a step from falling one step low through float
    // error.
    EXPECT_FLOAT_EQ(calls[calls.size() - 2].value, start + 0.5f);
    EXPECT_EQ(read(tl), std::floor((start + 0.5f) * 127.0f + 0.0001f) / 127.0f);
}

// The value changes after the window is open, so the window must be redrawn. Up to 200 rounds of
// idle and sync are allowed before its pixels have to match.
TEST_F(EditorUnderX, TheWindowShowsTheComposedPicture) {
    openInParent();
    hostSets(kOp1TotalLevel, 1.0f);
    bool same = false;
    for (int i = 0; i < 200 && !same; ++i) {
        idle();
        sync();
        same = showsSurface();
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(text().run(176, 82), "127");
}

// The parent is destroyed while the editor still lives in it. Idling and closing must then go
// through, and opening again on the same, now dead, id must give an editor without a window that
// can still idle.
TEST_F(EditorUnderX, ClosingAfterTheHostDestroyedTheParentRaisesNothing) {
    openInParent();
    idle();
    xcb_destroy_window(x, parent);
    sync();
    for (int i = 0; i < 5; ++i) idle();
    dispatch(effEditClose);
    // The same parent id, now gone: no window, and no harm.
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent))), 1);
    EXPECT_EQ(static_cast<VstGui3*>(plugin->getEditor())->getFrame()->getWindow(), 0u);
    idle();
}

TEST_F(EditorUnderX, AParentThatIsNoWindowLeavesTheEditorHeadless) {
    // With an id that names no window, opening still succeeds but gives no window. Mouse events
    // fed straight to the frame still work, and turn the vibrato switch from off to on.
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x7fffff0))), 1);
    frame = static_cast<VstGui3*>(plugin->getEditor())->getFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWindow(), 0u);
    idle();
    click({16 + 12, 395 + 12});
    EXPECT_EQ(read(kVibratoSwitch), 1.0f);
}

}  // namespace
