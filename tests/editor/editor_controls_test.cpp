// The editor's controls as a host sees them: what each mouse gesture reports,
// how the switches step, and how the window follows the plug-in.
#include <thread>

#include "tests/editor/editor_fixture.h"

namespace {

struct Control {
    int tag, x, y, width, height;
    // Integer halves, e.g. a 24-wide knob at x 16 has its centre at x 28.
    CPoint centre() const { return {x + width / 2, y + height / 2}; }
};

// The window's 93 controls where the layout puts them.
std::vector<Control> layout() {
    std::vector<Control> c;
    // Places the given tags in a row, each 24 by 24 and 32 pixels after the one before.
    auto knobs = [&](std::initializer_list<int> tags, int x, int y) {
        for (int t : tags) c.push_back({t, x, y, 24, 24}), x += 32;
    };
    // Both ends are included.
    auto range = [](int first, int last) {
        std::vector<int> v;
        for (int t = first; t <= last; ++t) v.push_back(t);
        return v;
    };
    // Places every tag from first to last, which relies on each operator's and section's tags
    // being consecutive numbers.
    auto knobRun = [&](int first, int last, int x, int y) {
        for (int t : range(first, last)) c.push_back({t, x, y, 24, 24}), x += 32;
    };
    knobs({kAlgorithm, kFeedback, kPolyphony}, 368, 58);
    knobRun(kOp1AttackRate, kOp1Waveform, 16, 58);
    knobRun(kOp2AttackRate, kOp2Waveform, 16, 98);
    knobRun(kOp3AttackRate, kOp3Waveform, 16, 138);
    knobRun(kOp4AttackRate, kOp4Waveform, 16, 178);
    c.push_back({kOscKeySync, 368, 138, 24, 24});
    knobs({kPitchBendRange}, 400, 138);
    knobs({kNoiseSwitch, kNoiseFrequency}, 368, 178);
    c.push_back({kVoiceFilterType, 16, 233, 24, 24});
    knobRun(kVoiceFilterFreq, kFilterEnvAmount, 48, 234);
    knobRun(kFilterEnvAttack, kFilterEnvSustainLevel, 208, 234);
    c.push_back({kGlobalFilterType, 16, 287, 24, 24});
    knobRun(kGlobalFilterFreq, kGlobalFilterGain, 48, 288);
    c.push_back({kLfo2Switch, 208, 287, 24, 24});
    knobRun(kLfo2Type, kLfo2Rate, 240, 288);
    c.push_back({kChorusType, 16, 341, 24, 24});
    knobRun(kChorusDepth, kChorusSpread, 48, 342);
    c.push_back({kDelayType, 240, 341, 24, 24});
    knobRun(kDelayTime, kDelaySpread, 272, 342);
    c.push_back({kVibratoSwitch, 16, 395, 24, 24});
    knobRun(kVibratoType, kVibratoRate, 48, 396);
    // The program and bank buttons are smaller than the knobs and switches.
    c.push_back({kCmdPrevProgram, 12, 446, 15, 15});
    c.push_back({kCmdNextProgram, 31, 446, 15, 15});
    c.push_back({kCmdRenameProgram, 240, 446, 49, 15});
    c.push_back({kCmdSaveBank, 358, 446, 49, 15});
    c.push_back({kCmdLoadBank, 411, 446, 49, 15});
    return c;
}

Control control(int tag) {
    for (const Control& c : layout())
        if (c.tag == tag) return c;
    // An unknown tag records a failure and returns a zeroed control at (0, 0), so the test goes
    // on.
    ADD_FAILURE() << "no control " << tag;
    return {};
}

using EditorWindow = EditorTest;

TEST_F(EditorWindow, IsTheBackgroundsSizeAndOpensWithoutAParent) {
    ERect* r = nullptr;
    // Given somewhere to write the pointer, effEditGetRect returns 1 and the editor's rectangle.
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    // Compared as top, left, bottom, right.
    EXPECT_EQ((std::vector<int>{r->top, r->left, r->bottom, r->right}), (std::vector<int>{0, 0, 469, 472}));
    EXPECT_EQ(dispatch(effEditGetRect), 0) << "no place to write the rectangle";
    EXPECT_NE(fx->flags & effFlagsHasEditor, 0);
    openEditor();
    // Opened with no parent, the frame has window handle 0 but still draws into a surface of the
    // full size.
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
        // Releasing far outside the window means no button reports a release over itself.
        frame->onMouseUp({-50, -50});  // away from every button, a long drag down for a knob
        const auto calls = editCalls();
        ASSERT_GE(calls.size(), 2u);
        // The first and last calls must name this control; another tag means the press landed on a
        // different control.
        EXPECT_EQ(calls.front(), begin(c.tag));
        EXPECT_EQ(calls.back(), end(c.tag));
    }
    HostRecorder::reset();
    // Two points between controls must start no edit.
    click({5, 5});
    click({300, 20});
    EXPECT_TRUE(editCalls().empty()) << "between the controls nothing takes the mouse";
}

TEST_F(EditorWindow, KnobDragIsAbsoluteFromThePressAndHeldWithinTheRange) {
    openEditor();
    const float start = read(kOp1TotalLevel);  // operator 1's TL, 18 in the first factory program
    ASSERT_FLOAT_EQ(start, 18.0f / 127.0f);
    struct Case {
        int dy;
        float last;
    };
    // A 100-pixel drag up adds 0.5, while 1000 pixels either way is held at 1 or 0.
    for (const Case& k : {Case{-100, start + 0.5f}, Case{-1000, 1.0f}, Case{1000, 0.0f}}) {
        SCOPED_TRACE(k.dy);
        // The knob is reset and polled before each case, so every drag starts from the same value.
        hostSets(kOp1TotalLevel, start);
        idle();
        HostRecorder::reset();
        drag(control(kOp1TotalLevel).centre(), k.dy);
        const auto calls = editCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), begin(kOp1TotalLevel));
        EXPECT_EQ(calls.back(), end(kOp1TotalLevel));
        // Every call between the begin and end must be an automation for index 16 within 0 to 1.
        for (size_t i = 1; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
            EXPECT_EQ(calls[i].index, 16);
            EXPECT_GE(calls[i].value, 0.0f);
            EXPECT_LE(calls[i].value, 1.0f);
        }
        // The last automation before the end carries the value the drag ended on.
        EXPECT_FLOAT_EQ(calls[calls.size() - 2].value, k.last);
    }
    HostRecorder::reset();
    click(control(kOp1TotalLevel).centre());
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(kOp1TotalLevel), end(kOp1TotalLevel)}))
        << "a click without a move changes nothing";
}

TEST_F(EditorWindow, AFourStepKnobFollowsASlowDragWhileThePollSnapsIt) {
    openEditor();
    const int dt2 = kOp1Detune2;  // 0 to 3, and setting it refreshes the editor
    ASSERT_EQ(read(dt2), 0.0f);
    const CPoint at = control(dt2).centre();
    frame->onMouseDown(at);
    // Fifty 4-pixel moves with a poll after each; the polls must not hold the knob at its starting
    // step.
    for (int i = 1; i <= 50; ++i) {
        frame->onMouseMoved({at.x, at.y - 4 * i});
        idle();
    }
    frame->onMouseUp({at.x, at.y - 200});
    // After 200 pixels up the knob reads 1.
    EXPECT_EQ(read(dt2), 1.0f);
}

TEST_F(EditorWindow, AButtonReportsOnlyAReleaseOverIt) {
    openEditor();
    const Control vibrato = control(kVibratoSwitch);
    ASSERT_EQ(read(kVibratoSwitch), 0.0f);
    click(vibrato.centre());
    EXPECT_EQ(editCalls(),
              (std::vector<EditCall>{begin(kVibratoSwitch), automate(kVibratoSwitch, 1.0f), end(kVibratoSwitch)}));
    EXPECT_EQ(read(kVibratoSwitch), 1.0f);

    HostRecorder::reset();
    frame->onMouseDown(vibrato.centre());
    // Moving off before the release cancels the press: only the begin and end are sent, and the
    // value stays.
    frame->onMouseMoved({vibrato.x + 40, vibrato.y});
    frame->onMouseUp({vibrato.x + 40, vibrato.y});
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(kVibratoSwitch), end(kVibratoSwitch)}));
    EXPECT_EQ(read(kVibratoSwitch), 1.0f);
}

TEST_F(EditorWindow, ACommandButtonSendsItsCommandOnce) {
    openEditor();
    click(control(kCmdNextProgram).centre());
    EXPECT_EQ(editCalls(),
              (std::vector<EditCall>{begin(kCmdNextProgram), automate(kCmdNextProgram, 1.0f), end(kCmdNextProgram)}));
    // The next-program command moves the plug-in to program 1.
    EXPECT_EQ(dispatch(effGetProgram), 1);

    HostRecorder::reset();
    click(control(kCmdSaveBank).centre());
    EXPECT_EQ(editCalls(),
              (std::vector<EditCall>{begin(kCmdSaveBank), automate(kCmdSaveBank, 1.0f), end(kCmdSaveBank)}));
    ASSERT_EQ(ui.messages.size(), 1u) << "the save reports once";
    EXPECT_NE(ui.messages[0].find("121480"), std::string::npos);

    // Renaming opens one window.
    click(control(kCmdRenameProgram).centre());
    EXPECT_EQ(ui.renameWindowsOpened.size(), 1u);
}

TEST_F(EditorWindow, SwitchesStepFromTheLastPolledState) {
    struct Case {
        const char* what;
        int tag;
        // Set by the host, then polled before the click.
        float hostSets;  // then polled
        // The value the click sends; chorus steps by a third from the polled state, e.g. 0 sends
        // 1/3, which reads back as 0.5.
        float sent;
        float readBack;
    };
    const Case cases[] = {
        {"filter type 7 steps to 8", kGlobalFilterType, 7.0f / 8.0f, 1.0f, 1.0f},
        {"filter type 8 wraps to off", kGlobalFilterType, 1.0f, 0.0f, 0.0f},
        {"voice filter type 7 steps to 8", kVoiceFilterType, 7.0f / 8.0f, 1.0f, 1.0f},
        {"voice filter type 0 steps to 1", kVoiceFilterType, 0.0f, 0.125f, 0.125f},
        {"chorus off steps to mono", kChorusType, 0.0f, 1.0f / 3.0f, 0.5f},
        {"chorus mono steps to stereo", kChorusType, 0.5f, 0.5f + 1.0f / 3.0f, 1.0f},
        {"chorus stereo wraps to off", kChorusType, 1.0f, 0.0f, 0.0f},
        {"delay stereo wraps to off", kDelayType, 1.0f, 0.0f, 0.0f},
        {"vibrato off turns on", kVibratoSwitch, 0.0f, 1.0f, 1.0f},
        {"vibrato on turns off", kVibratoSwitch, 1.0f, 0.0f, 0.0f},
        {"a host's 0.5 reads as on and turns off", kLfo2Switch, 0.5f, 0.0f, 0.0f},
        {"key sync on turns off", kOscKeySync, 1.0f, 0.0f, 0.0f},
        {"key sync off turns on", kOscKeySync, 0.0f, 1.0f, 1.0f},
    };
    // The editor opens once; each case sets, polls, then clicks.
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
    hostSets(kOscKeySync, 0.0f);
    openEditor();
    click(control(kOscKeySync).centre());
    // The host's 0 was never polled, so the switch steps from on and sends 0.
    EXPECT_EQ(editCalls(), (std::vector<EditCall>{begin(kOscKeySync), automate(kOscKeySync, 0.0f), end(kOscKeySync)}));
}

TEST_F(EditorWindow, IdlePicksUpWhatTheHostSet) {
    openEditor();
    hostSets(kOp1TotalLevel, 1.0f);
    hostSets(kGlobalFilterFreq, 0.5f);
    hostSets(kGlobalFilterType, 3.0f / 8.0f);
    idle();
    // Each run reads the text drawn at one display's position.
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
    // Every value from kOperatorMask to kChipLfoAms goes to 1, and after two polls the pixels must
    // not change.
    for (int i = kOperatorMask; i <= kChipLfoAms; ++i) hostSets(i, 1.0f);
    idle();
    idle();
    frame->draw();
    EXPECT_TRUE(frame->getSurface().pixels() == before);
}

TEST_F(EditorWindow, IdleFromAnotherThreadLeavesTheWindowAlone) {
    openEditor();
    hostSets(kOp1TotalLevel, 1.0f);
    // A poll from another thread must not touch the window, even when setting a value asks for a
    // refresh.
    std::thread([&] {
        idle();
        hostSets(kOp1Detune2, 1.0f);  // a refresh from the thread that sets it
    }).join();
    EXPECT_EQ(text().run(180, 82), "18") << "not polled from the other thread";
    // The next poll on the main thread picks up the value.
    idle();
    EXPECT_EQ(text().run(176, 82), "127");
}

TEST_F(EditorWindow, ClosingReopeningAndClosingThePlugInWithTheWindowOpen) {
    openEditor();
    hostSets(kGlobalFilterType, 0.25f);
    idle();
    dispatch(effEditClose);
    // Closing drops the frame, and a later idle has nothing to poll.
    EXPECT_EQ(static_cast<VstGui3*>(plugin->getEditor())->getFrame(), nullptr);
    idle();  // closed: nothing to do

    hostSets(kOscKeySync, 0.0f);
    openEditor();
    openEditor();  // a second open replaces the first window
    GlyphRecorder t = text();
    // The filter type set before the close still shows after reopening.
    EXPECT_EQ(t.run(12, 311), "LPS4") << "the switch states outlive the window";
    // Although the host set 0, key sync shows on again, because nothing has polled since the
    // reopen.
    EXPECT_EQ(t.run(372, 162), "on") << "key sync reads on again until the first poll";
    // TearDown closes the plug-in with the window still open.
}

TEST_F(EditorWindow, HeldButtonsShowTheirPressedFrameOnlyOverThem) {
    openEditor();
    frame->draw();
    const Control b = control(kVibratoSwitch);
    // In bitmap 103 the released frame is on top and the pressed one 24 pixels below, so the same
    // lamp pixel is compared in each.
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
    // The pressed frame shows only while the pointer is over the button, and releasing away leaves
    // it released.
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
    const Control k = control(kOp1TotalLevel);
    // Points 9 pixels out from the centre, down and to either side.
    const CPoint lowerLeft{k.x + 12 - 7, k.y + 12 + 6}, lowerRight{k.x + 12 + 6, k.y + 12 + 6};
    auto at = [&](float v, CPoint p) {
        hostSets(kOp1TotalLevel, v);
        idle();
        frame->draw();
        return frame->getSurface().pixel(p.x, p.y);
    };
    auto differ = [](CColor a, CColor b) { return a.r != b.r || a.g != b.g || a.b != b.b; };
    // The lower-left pixel must change between 0 and 1 and between 0 and 0.5, and the lower-right
    // pixel between 1 and 0.
    EXPECT_TRUE(differ(at(0.0f, lowerLeft), at(1.0f, lowerLeft)));
    EXPECT_TRUE(differ(at(1.0f, lowerRight), at(0.0f, lowerRight)));
    EXPECT_TRUE(differ(at(0.0f, lowerLeft), at(0.5f, lowerLeft)));
}

}  // namespace
