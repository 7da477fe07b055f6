// The editor's controls as a host sees them: what each mouse gesture reports,
// how the switches step, and how the window follows the plug-in.
#include <thread>

#include "tests/editor/editor_fixture.h"

namespace {

struct Control {
    int tag, x, y, width, height;
    CPoint centre() const { return {x + width / 2, y + height / 2}; }
};

// The window's 93 controls where the layout puts them.
std::vector<Control> layout() {
    std::vector<Control> c;
    auto knobs = [&](std::initializer_list<int> tags, int x, int y) {
        for (int t : tags) c.push_back({t, x, y, 24, 24}), x += 32;
    };
    auto range = [](int first, int last) {
        std::vector<int> v;
        for (int t = first; t <= last; ++t) v.push_back(t);
        return v;
    };
    auto knobRun = [&](int first, int last, int x, int y) {
        for (int t : range(first, last)) c.push_back({t, x, y, 24, 24}), x += 32;
    };
    knobs({0, 1, 57}, 368, 58);
    knobRun(11, 21, 16, 58);
    knobRun(22, 32, 16, 98);
    knobRun(33, 43, 16, 138);
    knobRun(44, 54, 16, 178);
    c.push_back({95, 368, 138, 24, 24});
    knobs({96}, 400, 138);
    knobs({55, 56}, 368, 178);
    c.push_back({89, 16, 233, 24, 24});
    knobRun(90, 94, 48, 234);
    knobRun(58, 62, 208, 234);
    c.push_back({63, 16, 287, 24, 24});
    knobRun(64, 67, 48, 288);
    c.push_back({85, 208, 287, 24, 24});
    knobRun(86, 88, 240, 288);
    c.push_back({68, 16, 341, 24, 24});
    knobRun(69, 73, 48, 342);
    c.push_back({74, 240, 341, 24, 24});
    knobRun(75, 79, 272, 342);
    c.push_back({80, 16, 395, 24, 24});
    knobRun(81, 84, 48, 396);
    c.push_back({101, 12, 446, 15, 15});
    c.push_back({102, 31, 446, 15, 15});
    c.push_back({100, 240, 446, 49, 15});
    c.push_back({98, 358, 446, 49, 15});
    c.push_back({99, 411, 446, 49, 15});
    return c;
}

Control control(int tag) {
    for (const Control& c : layout())
        if (c.tag == tag) return c;
    ADD_FAILURE() << "no control " << tag;
    return {};
}

using EditorWindow = EditorTest;

TEST_F(EditorWindow, IsTheBackgroundsSizeAndOpensWithoutAParent) {
    ERect* r = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((std::vector<int>{r->top, r->left, r->bottom, r->right}), (std::vector<int>{0, 0, 469, 472}));
    EXPECT_EQ(dispatch(effEditGetRect), 0) << "no place to write the rectangle";
    EXPECT_NE(fx->flags & effFlagsHasEditor, 0);
    openEditor();
    EXPECT_EQ(frame->getWindow(), 0u);
    EXPECT_EQ(frame->getSurface().getWidth(), 472);
    EXPECT_EQ(frame->getSurface().getHeight(), 469);
}

TEST_F(EditorWindow, EveryControlSitsWhereTheLayoutPutsIt) {
    openEditor();
    const auto controls = layout();
    ASSERT_EQ(controls.size(), 93u);
    for (const Control& c : controls) {
        SCOPED_TRACE(c.tag);
        HostRecorder::reset();
        frame->onMouseDown(c.centre());
        frame->onMouseUp({-50, -50});  // away from every button, a long drag down for a knob
        const auto calls = editCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), begin(c.tag));
        EXPECT_EQ(calls.back(), end(c.tag));
    }
    HostRecorder::reset();
    click({5, 5});
    click({300, 20});
    EXPECT_TRUE(editCalls().empty()) << "between the controls nothing takes the mouse";
}

TEST_F(EditorWindow, KnobDragIsAbsoluteFromThePressAndHeldWithinTheRange) {
    openEditor();
    const float start = read(16);  // operator 1's TL, 18 in the first factory program
    ASSERT_FLOAT_EQ(start, 18.0f / 127.0f);
    struct Case {
        int dy;
        float last;
    };
    for (const Case& k : {Case{-100, start + 0.5f}, Case{-1000, 1.0f}, Case{1000, 0.0f}}) {
        SCOPED_TRACE(k.dy);
        hostSets(16, start);
        idle();
        HostRecorder::reset();
        drag(control(16).centre(), k.dy);
        const auto calls = editCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), begin(16));
        EXPECT_EQ(calls.back(), end(16));
        for (size_t i = 1; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
            EXPECT_EQ(calls[i].index, 16);
            EXPECT_GE(calls[i].value, 0.0f);
            EXPECT_LE(calls[i].value, 1.0f);
        }
        EXPECT_FLOAT_EQ(calls[calls.size() - 2].value, k.last);
    }
    HostRecorder::reset();
    click(control(16).centre());
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(16), end(16)})) << "a click without a move changes nothing";
}

TEST_F(EditorWindow, AFourStepKnobFollowsASlowDragWhileThePollSnapsIt) {
    openEditor();
    const int dt2 = 20;  // operator 1's DT2: 0 to 3, and setting it refreshes the editor
    ASSERT_EQ(read(dt2), 0.0f);
    const CPoint at = control(dt2).centre();
    frame->onMouseDown(at);
    for (int i = 1; i <= 50; ++i) {
        frame->onMouseMoved({at.x, at.y - 4 * i});
        idle();
    }
    frame->onMouseUp({at.x, at.y - 200});
    EXPECT_EQ(read(dt2), 1.0f);
}

TEST_F(EditorWindow, AButtonReportsOnlyAReleaseOverIt) {
    openEditor();
    const Control vibrato = control(80);
    ASSERT_EQ(read(80), 0.0f);
    click(vibrato.centre());
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(80), automate(80, 1.0f), end(80)}));
    EXPECT_EQ(read(80), 1.0f);

    HostRecorder::reset();
    frame->onMouseDown(vibrato.centre());
    frame->onMouseMoved({vibrato.x + 40, vibrato.y});
    frame->onMouseUp({vibrato.x + 40, vibrato.y});
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(80), end(80)}));
    EXPECT_EQ(read(80), 1.0f);
}

TEST_F(EditorWindow, ACommandButtonSendsItsCommandOnce) {
    openEditor();
    click(control(102).centre());
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(102), automate(102, 1.0f), end(102)}));
    EXPECT_EQ(dispatch(effGetProgram), 1);

    HostRecorder::reset();
    click(control(98).centre());
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(98), automate(98, 1.0f), end(98)}));
    ASSERT_EQ(ui.messages.size(), 1u) << "the save reports once";
    EXPECT_NE(ui.messages[0].find("121480"), std::string::npos);

    click(control(100).centre());
    EXPECT_EQ(ui.renameWindowsOpened.size(), 1u);
}

TEST_F(EditorWindow, SwitchesStepFromTheLastPolledState) {
    struct Case {
        const char* what;
        int tag;
        float hostSets;  // then polled
        float sent;
        float readBack;
    };
    const Case cases[] = {
        {"filter type 7 steps to 8", 63, 7.0f / 8.0f, 1.0f, 1.0f},
        {"filter type 8 wraps to off", 63, 1.0f, 0.0f, 0.0f},
        {"voice filter type 7 steps to 8", 89, 7.0f / 8.0f, 1.0f, 1.0f},
        {"voice filter type 0 steps to 1", 89, 0.0f, 0.125f, 0.125f},
        {"chorus off steps to mono", 68, 0.0f, 1.0f / 3.0f, 0.5f},
        {"chorus mono steps to stereo", 68, 0.5f, 0.5f + 1.0f / 3.0f, 1.0f},
        {"chorus stereo wraps to off", 68, 1.0f, 0.0f, 0.0f},
        {"delay stereo wraps to off", 74, 1.0f, 0.0f, 0.0f},
        {"vibrato off turns on", 80, 0.0f, 1.0f, 1.0f},
        {"vibrato on turns off", 80, 1.0f, 0.0f, 0.0f},
        {"a host's 0.5 reads as on and turns off", 85, 0.5f, 0.0f, 0.0f},
        {"key sync on turns off", 95, 1.0f, 0.0f, 0.0f},
        {"key sync off turns on", 95, 0.0f, 1.0f, 1.0f},
    };
    openEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostSets(c.tag, c.hostSets);
        idle();
        HostRecorder::reset();
        click(control(c.tag).centre());
        EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(c.tag), automate(c.tag, c.sent), end(c.tag)}));
        EXPECT_EQ(read(c.tag), c.readBack);
    }
}

TEST_F(EditorWindow, KeySyncStepsFromOnUntilTheFirstPoll) {
    hostSets(95, 0.0f);
    openEditor();
    click(control(95).centre());
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(95), automate(95, 0.0f), end(95)}));
}

TEST_F(EditorWindow, IdlePicksUpWhatTheHostSet) {
    openEditor();
    hostSets(16, 1.0f);
    hostSets(64, 0.5f);
    hostSets(63, 3.0f / 8.0f);
    idle();
    const GlyphRecorder t = text();
    EXPECT_EQ(t.run(176, 82), "127");
    EXPECT_EQ(t.run(52, 312), "63");
    EXPECT_EQ(t.run(12, 311), "HPSS");
    EXPECT_TRUE(editCalls().empty()) << "polling reports nothing to the host";
}

TEST_F(EditorWindow, TheVoiceWideValuesWithoutControlsChangeNothingShown) {
    openEditor();
    idle();
    frame->draw();
    const std::vector<uint8_t> before = frame->getSurface().pixels();
    for (int i = 2; i <= 10; ++i) hostSets(i, 1.0f);
    idle();
    idle();
    frame->draw();
    EXPECT_TRUE(frame->getSurface().pixels() == before);
}

TEST_F(EditorWindow, IdleFromAnotherThreadLeavesTheWindowAlone) {
    openEditor();
    hostSets(16, 1.0f);
    std::thread([&] {
        idle();
        hostSets(20, 1.0f);  // a refresh from the thread that sets it
    }).join();
    EXPECT_EQ(text().run(180, 82), "18") << "not polled from the other thread";
    idle();
    EXPECT_EQ(text().run(176, 82), "127");
}

TEST_F(EditorWindow, ClosingReopeningAndClosingThePlugInWithTheWindowOpen) {
    openEditor();
    hostSets(63, 0.25f);
    idle();
    dispatch(effEditClose);
    EXPECT_EQ(static_cast<VstGui3*>(plugin->getEditor())->getFrame(), nullptr);
    idle();  // closed: nothing to do

    hostSets(95, 0.0f);
    openEditor();
    openEditor();  // a second open replaces the first window
    GlyphRecorder t = text();
    EXPECT_EQ(t.run(12, 311), "LPS4") << "the switch states outlive the window";
    EXPECT_EQ(t.run(372, 162), "on") << "key sync reads on again until the first poll";
    // TearDown closes the plug-in with the window still open.
}

TEST_F(EditorWindow, HeldButtonsShowTheirPressedFrameOnlyOverThem) {
    openEditor();
    frame->draw();
    const Control b = control(80);
    CBitmap* frames = new CBitmap(103);
    const CPoint lamp{12, 12};
    auto shown = [&] { return frame->getSurface().pixel(b.x + lamp.x, b.y + lamp.y); };
    auto same = [](CColor a, const uint8_t* p) { return a.r == p[0] && a.g == p[1] && a.b == p[2]; };
    const uint8_t* released = frames->pixelAt(lamp.x, lamp.y);
    const uint8_t* pressed = frames->pixelAt(lamp.x, 24 + lamp.y);
    EXPECT_TRUE(same(shown(), released));
    frame->onMouseDown(b.centre());
    idle();
    EXPECT_TRUE(same(shown(), pressed));
    frame->onMouseMoved({b.x + 40, b.y});
    idle();
    EXPECT_TRUE(same(shown(), released));
    frame->onMouseMoved(b.centre());
    idle();
    EXPECT_TRUE(same(shown(), pressed));
    frame->onMouseUp({b.x + 40, b.y});
    idle();
    EXPECT_TRUE(same(shown(), released));
    frames->forget();
}

TEST_F(EditorWindow, TheKnobPointerTurnsFromLowerLeftToLowerRight) {
    openEditor();
    const Control k = control(16);
    // Points 9 pixels out from the centre, down and to either side.
    const CPoint lowerLeft{k.x + 12 - 7, k.y + 12 + 6}, lowerRight{k.x + 12 + 6, k.y + 12 + 6};
    auto at = [&](float v, CPoint p) {
        hostSets(16, v);
        idle();
        frame->draw();
        return frame->getSurface().pixel(p.x, p.y);
    };
    auto differ = [](CColor a, CColor b) { return a.r != b.r || a.g != b.g || a.b != b.b; };
    EXPECT_TRUE(differ(at(0.0f, lowerLeft), at(1.0f, lowerLeft)));
    EXPECT_TRUE(differ(at(1.0f, lowerRight), at(0.0f, lowerRight)));
    EXPECT_TRUE(differ(at(0.0f, lowerLeft), at(0.5f, lowerLeft)));
}

}  // namespace
