// QuorbelVST's block cutting and MIDI handlers, on an instance built in the
// test process with a recording renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "synth/bank/program_bank.h"
#include "tests/common/test_host.h"

namespace {

// Logs each renderBlock call as "r<frames>@<offset into the block>" and each
// dispatched event as "e<key>".
class CuttingSynth : public QuorbelVST {
public:
    CuttingSynth() : QuorbelVST(HostRecorder::callback) {}

    std::vector<std::string> log;
    float* base = nullptr;

    // The right pointer must stay the same distance from the left pointer as in the whole buffer.
    // If it does not, the channels advanced by different amounts. The logged offset is measured
    // from the start of the left buffer.
    void renderBlock(float*, float*, float* outL, float* outR, int frames) override {
        EXPECT_EQ(outR - outL, rightMinusLeft);
        log.push_back("r" + std::to_string(frames) + "@" + std::to_string(outL - base));
    }
    // Only note-ons are logged, and by key alone, so the log shows which queued event was handled
    // between which renders.
    void noteOn(int, int key, int) override { log.push_back("e" + std::to_string(key)); }

    // The buffer keeps at least one frame so that its pointers exist even when frames is zero or
    // negative. The log is cleared before processEvents, so it holds only this delivery and its
    // rendering.
    std::vector<std::string> run(MidiBlock& midi, int frames) {
        StereoBuffer out(frames > 0 ? frames : 1);
        base = out.left.data();
        rightMinusLeft = out.right.data() - out.left.data();
        log.clear();
        processEvents(midi.events());
        processReplacing(nullptr, out.data(), frames);
        return log;
    }

private:
    std::ptrdiff_t rightMinusLeft = 0;
};

using Log = std::vector<std::string>;

// An event cuts the block at its offset, and each event is preceded by a render, which can be
// empty. Two events at offset 100 give "r0@100" between them. An offset behind the cursor acts at
// the cursor: 100 after 200 gives "r0@200". A negative offset acts at 0. An offset past the end
// acts after the full 441 frames.
TEST(ProcessReplacing, CutsTheBlockAtEventOffsets) {
    struct Case {
        const char* what;
        std::vector<int> offsets;  // one note-on each, key = 60 + position
        int frames;
        Log expected;
    };
    const Case cases[] = {
        {"no events", {}, 441, {"r441@0"}},
        {"0, 100, 100", {0, 100, 100}, 441, {"r0@0", "e60", "r100@0", "e61", "r0@100", "e62", "r341@100"}},
        {"beyond the block", {1000}, 441, {"r441@0", "e60", "r0@441"}},
        {"out of order", {200, 100}, 441, {"r200@0", "e60", "r0@200", "e61", "r241@200"}},
        {"negative offset", {-5}, 441, {"r0@0", "e60", "r441@0"}},
        {"empty block still dispatches", {0, 3}, 0, {"e60", "e61"}},
        {"negative frame count", {10}, -7, {"e60"}},
    };
    for (const Case& c : cases) {
        CuttingSynth synth;
        MidiBlock midi;
        for (size_t i = 0; i < c.offsets.size(); ++i) midi.add(c.offsets[i], 0x90, 60 + static_cast<int>(i), 100);
        Log got = synth.run(midi, c.frames);
        // With no frames, whether a zero-length render at offset 0 occurs is not part of the
        // expectation, so those entries are dropped.
        if (c.frames <= 0) std::erase_if(got, [](const std::string& s) { return s == "r0@0"; });
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The second processEvents replaces the queue, so key 1 is never dispatched.
TEST(ProcessReplacing, OnlyTheLastDeliveryBeforeABlockIsDispatched) {
    CuttingSynth synth;
    MidiBlock first, second;
    first.add(0, 0x90, 1, 100);
    second.add(0, 0x90, 2, 100);
    synth.processEvents(first.events());
    EXPECT_EQ(synth.run(second, 4), (Log{"r0@0", "e2", "r4@0"}));
}

// A sysex event sits among 302 note-ons. The return is 1, and only the first 255 MIDI events are
// kept: key 1, key 2 and 253 of the key-3 notes.
TEST(ProcessEvents, QueuesMidiOnlyAndAtMost255) {
    CuttingSynth synth;
    MidiBlock midi;
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    midi.add(0, 0x90, 1, 100).addEvent(sysex).add(0, 0x90, 2, 100);
    for (int i = 0; i < 300; ++i) midi.add(1, 0x90, 3, 100);
    EXPECT_EQ(synth.processEvents(midi.events()), 1);
    EXPECT_EQ(synth.getCount(), 255);
    // run delivers the same block again, so the counts show the re-queued 255 events, each
    // dispatched once.
    Log log = synth.run(midi, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "e1"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "e2"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "e3"), 253);
}

// An instance whose voices are driven only through MIDI.
class VoiceSynth : public QuorbelVST {
public:
    VoiceSynth() : QuorbelVST(HostRecorder::callback) {}
    // Dispatches one packed MIDI word at offset 0 straight to the handlers, with no queue and no
    // rendering.
    void send(int status, int d1, int d2) { dispatch(packMidiWord(0, status, d1, d2)); }
    std::vector<int> active() const {
        std::vector<int> a;
        for (const CFmVoice& v : voices) a.push_back(v.active);
        return a;
    }
};

// Each case holds all eight voices on key 10 with the given ages and checks that only the expected
// voice gets key 77. With ages 900 at voices 1 and 2, voice 1 wins. Only the first polyphony
// voices are searched, and a polyphony of 16 still picks among the eight.
TEST(NoteOn, TakesTheFirstIdleVoiceElseStealsTheOldest) {
    struct Case {
        const char* what;
        std::vector<int> ages;  // all eight voices held with these ages
        int polyphony;
        int expected;
    };
    const Case cases[] = {
        {"oldest wins, ties keep the lower index", {500, 900, 900, 300, 100, 50, 20, 10}, 8, 1},
        {"no age above zero takes voice 0", {0, 0, 0, 0, 0, 0, 0, 0}, 8, 0},
        {"last voice oldest", {1, 2, 3, 4, 5, 6, 7, 8}, 8, 7},
        {"polyphony 1 always restarts voice 0", {5, 900, 900, 900, 900, 900, 900, 900}, 1, 0},
        {"polyphony 4 never reaches voice 4", {1, 2, 3, 4, 900, 900, 900, 900}, 4, 3},
        {"polyphony above eight stays within the voices", {1, 2, 3, 4, 5, 6, 7, 900}, 16, 7},
    };
    for (const Case& c : cases) {
        VoiceSynth synth;
        synth.polyphony = c.polyphony;
        for (int i = 0; i < 8; ++i) {
            synth.voices[i].active = 1;
            synth.voices[i].key = 10;
            synth.voices[i].age = c.ages[i];
        }
        synth.send(0x90, 77, 100);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(synth.voices[i].key == 77, i == c.expected) << c.what << " voice " << i;
    }

    // Active 2 marks a released voice. Voice 2 is the first with active 0, so the note goes there
    // rather than reusing voice 1.
    VoiceSynth synth;
    synth.voices[0].active = 1;
    synth.voices[1].active = 2;
    synth.send(0x90, 60, 100);
    EXPECT_EQ(synth.voices[2].key, 60) << "released voices are not idle";
    EXPECT_EQ(synth.voices[2].active, 1);
}

// The channel plays no part in matching. Each note-off on key 60 takes the lowest voice still held
// (active 1) on that key, then marks it released (active 2).
TEST(NoteOff, ReleasesTheFirstHeldVoiceWithTheKey) {
    VoiceSynth synth;
    synth.send(0x90, 60, 100);
    synth.send(0x91, 60, 100);  // another channel plays the same instrument
    synth.send(0x90, 62, 100);
    synth.send(0x80, 61, 64);
    EXPECT_EQ(synth.active(), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0})) << "unknown key";
    synth.send(0x80, 60, 64);
    EXPECT_EQ(synth.active(), (std::vector<int>{2, 1, 1, 0, 0, 0, 0, 0}));
    synth.send(0x9F, 60, 0);  // note-on with velocity 0 is a note-off
    EXPECT_EQ(synth.active(), (std::vector<int>{2, 2, 1, 0, 0, 0, 0, 0}));
    synth.send(0x80, 60, 0);
    EXPECT_EQ(synth.active(), (std::vector<int>{2, 2, 1, 0, 0, 0, 0, 0})) << "released voices are skipped";
}

// The note-off search covers only the first polyphony voices. At 4, voice 6 is missed; at 8 it is
// found.
TEST(NoteOff, VoicesAboveALoweredPolyphonyKeepSounding) {
    VoiceSynth synth;
    for (int i = 0; i < 7; ++i) synth.send(0x90, 40 + i, 100);
    synth.polyphony = 4;
    synth.send(0x80, 46, 0);
    EXPECT_EQ(synth.voices[6].active, 1);
    synth.polyphony = 8;
    synth.send(0x80, 46, 0);
    EXPECT_EQ(synth.voices[6].active, 2);
}

// Key 200 still starts a voice with a key no higher than 127. A note-off with the same bytes maps
// to the same key, so it matches.
TEST(NoteOn, MalformedDataBytesStayWithinMidiRange) {
    VoiceSynth synth;
    synth.send(0x90, 200, 255);
    EXPECT_EQ(synth.voices[0].active, 1);
    EXPECT_LE(synth.voices[0].key, 127);
    synth.send(0x80, 200, 0);
    EXPECT_EQ(synth.voices[0].active, 2) << "the same malformed key releases what it started";
}

// Each case sets the bend range on all eight voices and checks the bend on every operator. Data
// bytes 0 and 64 are the centre and give 0, whatever the range. Range 64 at full up gives 8191,
// and range 127 at full down gives -8192. One step above the centre (1, 64) at range 127 gives 1,
// and one step below (127, 63) gives -1, but that same step at range 2 gives 0.
TEST(PitchBend, ScalesByTheBendRangeInIntegerSteps) {
    struct Case {
        int range, d1, d2, expected;
    };
    const Case cases[] = {
        {2, 127, 127, 130},  {2, 0, 0, -130},     {2, 0, 64, 0},     {0, 127, 127, 0},
        {1, 127, 127, 64},   {3, 0, 0, -195},     {4, 127, 127, 264}, {43, 127, 127, 4095},
        {63, 0, 0, -4096},   {64, 127, 127, 8191}, {127, 0, 0, -8192}, {127, 1, 64, 1},
        {2, 127, 63, 0},     {127, 127, 63, -1},
    };
    for (const Case& c : cases) {
        VoiceSynth synth;
        synth.polyphony = 1;  // every voice bends, whatever the polyphony
        for (CFmVoice& v : synth.voices) v.bendRange = c.range;
        synth.send(0xE0, c.d1, c.d2);
        for (const CFmVoice& v : synth.voices)
            for (const auto& op : v.ops) ASSERT_EQ(op.bend, c.expected) << "range " << c.range << " d1 " << c.d1 << " d2 " << c.d2;
    }
}

// Both instances accumulate changes across the loop. After each controller at 127, every parameter
// must equal what setParameter(parameter, 1.0) produced on the twin.
TEST(ControlChange, MappedControllersSetTheirParameters) {
    const std::pair<int, int> map[] = {
        {1, kGlobalFilterFreq}, {2, kGlobalFilterResonance}, {3, kGlobalFilterBandwidth}, {4, kGlobalFilterGain},
        {85, kChorusDepth}, {86, kChorusRate}, {87, kChorusFeedback}, {88, kChorusLevel}, {89, kChorusSpread},
        {93, kDelayTime}, {94, kDelayFeedback}, {95, kDelayTone}, {96, kDelayWet}, {97, kDelaySpread},
        {101, kVibratoType}, {102, kVibratoDelay}, {103, kVibratoDepth},
    };
    VoiceSynth byMidi;
    VoiceSynth byParameter;
    for (const auto& [controller, parameter] : map) {
        const float before = byMidi.getParameter(parameter);
        byMidi.send(0xB0, controller, 127);
        byParameter.setParameter(parameter, 1.0f);
        // The delay stays off in these instances, so only this parameter may read back the same
        // value.
        if (parameter != kDelayTime) {  // the delay time reads back unchanged while the delay is off
            EXPECT_NE(byMidi.getParameter(parameter), before) << "controller " << controller;
        }
        for (int i = 0; i < kParamCount; ++i)
            ASSERT_EQ(byMidi.getParameter(i), byParameter.getParameter(i)) << "controller " << controller << " parameter " << i;
    }
}

// Each data byte is divided by 127. For example, 32/127 = 0.2519685, and 96/127 times 4 gives a
// bandwidth of 3.0236220. A delay of 100/127 times 1000 gives 787.40 ms. A byte of 200 clamps the
// chorus level to 1.0. For the vibrato type, bytes 0–42 give 0, 43–84 give 1, and 85 and above
// give 2.
TEST(ControlChange, ValuesScaleByOne127th) {
    struct Case {
        const char* what;
        int controller, value;
        std::function<double(VoiceSynth&)> engine;
        double expected, tolerance;
    };
    const Case cases[] = {
        {"filter frequency 32", 1, 32, [](VoiceSynth& s) { return s.lfFreq; }, 0.25196850, 1e-8},
        {"filter bandwidth 96: 4 x 96/127", 3, 96, [](VoiceSynth& s) { return s.globalFilter.bandwidth; },
         3.0236220, 1e-6},
        {"chorus depth 64: 64 ms, 2,822 samples", 85, 64,
         [](VoiceSynth& s) { return s.chorus[1].writeDistance(); }, 2822, 0},
        {"chorus level 1", 88, 1, [](VoiceSynth& s) { return s.chorus[0].level; }, 0.0078740157, 1e-9},
        {"chorus level from a byte above 127", 88, 200, [](VoiceSynth& s) { return s.chorus[0].level; }, 1.0, 0},
        {"mono delay time 64: 503.43 ms, 22,201 samples", 93, 64,
         [](VoiceSynth& s) { return s.delay[0].writeDistance(); }, 22201, 0},
        {"vibrato type 42", 101, 42, [](VoiceSynth& s) { return s.voices[5].vibLfo.type; }, 0, 0},
        {"vibrato type 43", 101, 43, [](VoiceSynth& s) { return s.voices[5].vibLfo.type; }, 1, 0},
        {"vibrato type 84", 101, 84, [](VoiceSynth& s) { return s.voices[5].vibLfo.type; }, 1, 0},
        {"vibrato type 85", 101, 85, [](VoiceSynth& s) { return s.voices[5].vibLfo.type; }, 2, 0},
        {"vibrato delay 100: 787.40 ms", 102, 100, [](VoiceSynth& s) { return s.voices[7].vibLfo.delayMs; },
         787.40157, 1e-4},
    };
    for (const Case& c : cases) {
        VoiceSynth synth;
        // The delay time engine value moves only while the delay is on.
        synth.setParameter(kDelayType, 0.5f);  // the delay on, mono
        synth.send(0xB0, c.controller, c.value);
        EXPECT_NEAR(c.engine(synth), c.expected, c.tolerance) << c.what;
    }
}

// The data byte does not choose the step: 127 and 5 each move the type by one. Controller 65 steps
// forward and wraps from 8 to 0, while 73 steps back and wraps from 0 to 8. The chorus type wraps
// back from 0 to 2 on controller 76. The delay type steps 0 → 1 on controller 69, then back
// through 0 to 2 on controller 77. Controllers 70 and 78 each flip the output stage.
TEST(ControlChange, StepsAndTogglesWrapAround) {
    VoiceSynth synth;
    synth.globalFilter.setType(1.0f);
    ASSERT_EQ(synth.globalFilter.type, 8);
    synth.send(0xB0, 65, 0);
    EXPECT_EQ(synth.globalFilter.type, 0);
    synth.send(0xB0, 73, 127);
    EXPECT_EQ(synth.globalFilter.type, 8);
    synth.send(0xB0, 73, 5);
    EXPECT_EQ(synth.globalFilter.type, 7);

    EXPECT_EQ(synth.chorusType, 0);
    synth.send(0xB0, 76, 0);
    EXPECT_EQ(synth.chorusType, 2);
    EXPECT_TRUE(synth.chorus[0].enabled && synth.chorus[1].enabled);
    synth.send(0xB0, 68, 0);
    EXPECT_EQ(synth.chorusType, 0);
    EXPECT_FALSE(synth.chorus[0].enabled || synth.chorus[1].enabled);

    synth.send(0xB0, 69, 0);
    EXPECT_EQ(synth.delayType, 1);
    EXPECT_TRUE(synth.delay[0].enabled && synth.delay[1].enabled);
    synth.send(0xB0, 77, 0);
    synth.send(0xB0, 77, 0);
    EXPECT_EQ(synth.delayType, 2);

    const bool enabled = synth.outStage.enabled;
    synth.send(0xB0, 70, 127);
    EXPECT_EQ(synth.outStage.enabled, !enabled);
    synth.send(0xB0, 78, 0);
    EXPECT_EQ(synth.outStage.enabled, enabled);
}

TEST(ControlChange, UnmappedControllersChangeNothing) {
    // Besides every parameter, the stepped filter, chorus and delay types and the output stage
    // must also keep their defaults.
    VoiceSynth synth;
    std::vector<float> before;
    for (int i = 0; i < kParamCount; ++i) before.push_back(synth.getParameter(i));
    for (int controller : {0, 5, 7, 64, 66, 72, 79, 84, 90, 98, 100, 104, 120, 127}) synth.send(0xB0, controller, 127);
    for (int i = 0; i < kParamCount; ++i) EXPECT_EQ(synth.getParameter(i), before[i]) << "parameter " << i;
    EXPECT_EQ(synth.chorusType, 0);
    EXPECT_EQ(synth.delayType, 0);
    EXPECT_EQ(synth.globalFilter.type, 0);
    EXPECT_TRUE(synth.outStage.enabled);
}

// Three instances alike: the program change in one block at an offset, none,
// and the same change in a block of its own at that sample.
TEST(ProgramChange, TakesEffectFromItsOffsetOnward) {
    // The factory presets are built before the instances, so program 5 can be told apart from the
    // starting sound.
    buildFactoryPresets();
    QuorbelVST atOffset(HostRecorder::callback), unchanged(HostRecorder::callback), split(HostRecorder::callback);
    auto play = [](QuorbelVST& synth, MidiBlock& midi, int frames) {
        StereoBuffer out(frames);
        synth.processEvents(midi.events());
        synth.processReplacing(nullptr, out.data(), frames);
        return out.left;
    };
    MidiBlock noteAndChange, note, change;
    // Status 0xC5 carries channel 5, yet the change still applies.
    noteAndChange.add(0, 0x90, 45, 120).add(100, 0xC5, 5, 0);  // any channel
    note.add(0, 0x90, 45, 120);
    change.add(0, 0xC0, 5, 0);
    MidiBlock none;

    const std::vector<float> a = play(atOffset, noteAndChange, 441);
    EXPECT_EQ(atOffset.getProgram(), 5);
    const std::vector<float> b = play(unchanged, note, 441);
    std::vector<float> c = play(split, note, 100);
    const std::vector<float> rest = play(split, change, 341);
    c.insert(c.end(), rest.begin(), rest.end());

    // The note must be audible before the change, or the comparisons below would pass on silence.
    ASSERT_GT(std::fabs(b[99]), 0.0f) << "the note sounds before the change";
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 100, b.begin())) << "nothing changes before sample 100";
    EXPECT_NE(a[100], b[100]) << "the new program sounds from sample 100";
    // A change at offset 100 in one block renders exactly as the same change delivered at the
    // start of a separate block beginning at that sample.
    EXPECT_EQ(a, c);
}

}  // namespace
