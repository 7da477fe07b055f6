// The MIDI queue and its dispatch to handlers, without a host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/plugin/midi_msg.h"

namespace {

// Logs every handler call as text.
class RecordingMidi : public CMidiMsg {
public:
    // Every handler call, in the order it was made.
    std::vector<std::string> log;
    void add(std::string s) { log.push_back(std::move(s)); }
    void noteOn(int c, int k, int v) override { add("on " + t(c, k, v)); }
    void noteOff(int c, int k, int v) override { add("off " + t(c, k, v)); }
    void programChange(int c, int p) override { add("program " + t(c, p)); }
    void polyPressure(int c, int k, int p) override { add("poly " + t(c, k, p)); }
    void channelPressure(int c, int p) override { add("pressure " + t(c, p)); }
    // The bend arrives signed, -8192 to 8191, as the dispatch cases show.
    void pitchBend(int c, int16_t v) override { add("bend " + t(c, v)); }
    void mtcQuarterFrame(int d) override { add("mtc " + t(d)); }
    void songPosition(int p) override { add("position " + t(p)); }
    void songSelect(int s) override { add("select " + t(s)); }
    void tuneRequest() override { add("tune"); }
    void timingClock() override { add("clock"); }
    void startSequence() override { add("start"); }
    void continueSequence() override { add("continue"); }
    void stopSequence() override { add("stop"); }
    void activeSensing() override { add("sensing"); }
    void systemReset() override { add("reset"); }
    void controller7(int c, int v) override { add("controller7 " + t(c, v)); }
    void controller127(int c, int v) override { add("controller127 " + t(c, v)); }

    // Exposes the queue's read position so the tests can check where popping leaves it.
    int readAt() const { return readIndex; }

private:
    template <typename... A>
    static std::string t(A... a) {
        std::string s;
        ((s += (s.empty() ? "" : " ") + std::to_string(a)), ...);
        return s;
    }
};

// Zero-initialised, with the bytes cast to char so values above 0x7F keep their bit pattern.
VstMidiEvent midiEvent(int delta, int status, int d1, int d2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(d1);
    e.midiData[2] = static_cast<char>(d2);
    return e;
}

TEST(MidiWord, PacksOffsetKindChannelAndRawDataBytes) {
    RecordingMidi q;
    // Offset -5; status 0x93 is kind 0x90 on channel 3. Data byte 0xE4 is over seven bits, to show
    // data is stored unmasked.
    VstMidiEvent e = midiEvent(-5, 0x93, 0x3C, 0xE4);
    e.type = kVstSysExType;  // the type is not looked at when packing
    // pushEvent returns 1 when the event is queued.
    ASSERT_EQ(q.pushEvent(&e), 1);
    const MidiWord w = q.pop();
    EXPECT_EQ(midiWordOffset(w), -5);
    EXPECT_EQ(midiWordKind(w), 0x90);
    EXPECT_EQ(midiWordChannel(w), 3);
    EXPECT_EQ(midiWordData1(w), 0x3C);
    EXPECT_EQ(midiWordData2(w), 0xE4);
    // Traced layout: the low 32 bits hold the offset as two's complement (0xFFFFFFFB is -5). Then
    // come the kind (0x90), the channel (0x03), data1 (0x3C) and data2 (0xE4), one byte each from
    // bit 32 upward.
    EXPECT_EQ(w, 0xE43C0390FFFFFFFBull);
}

TEST(MidiQueue, HoldsAtMost255AndPopsInPushOrder) {
    RecordingMidi q;
    // Pushes 0 to 254 are accepted with 1, and the remaining 45 are refused with 0.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(q.push(packMidiWord(i, 0x90, 60, 1)), i < 255 ? 1 : 0);
    EXPECT_EQ(q.getCount(), 255);
    for (int i = 0; i < 255; ++i) {
        // getNextOffset reads the front word's offset without removing it, so it must match what
        // pop then returns.
        EXPECT_EQ(q.getNextOffset(), i);
        EXPECT_EQ(midiWordOffset(q.pop()), i);
    }
    EXPECT_EQ(q.getCount(), 0);
    // After draining 255 words the read position rests at 254, and a pop on the empty queue leaves
    // it there.
    EXPECT_EQ(q.readAt(), 254);
    q.pop();  // popping an empty queue stays in bounds
    EXPECT_EQ(q.getCount(), 0);
    EXPECT_EQ(q.readAt(), 254);
    // clear() puts the read position back to 0. Popping the empty queue then returns the word 0.
    q.clear();
    EXPECT_EQ(q.getCount(), 0);
    EXPECT_EQ(q.readAt(), 0);
    EXPECT_EQ(q.pop(), 0u);
}

TEST(MidiDispatch, EachMessageKindReachesItsHandler) {
    struct Case {
        int status, d1, d2;
        const char* expected;  // "" for no call
    };
    // Note-on with velocity 0 reaches noteOff. Bend is (d2 << 7 | d1) - 8192: 0/64 gives 0,
    // 127/127 gives 8191, 0/0 gives -8192. Song position is d1 + 128 * d2 = 3 + 256 = 259.
    // Controller numbers 7 and 127 have handlers, and 200 gets none. SysEx, 0xF7, the undefined
    // system bytes and data bytes used as status reach no handler.
    const Case cases[] = {
        {0x81, 60, 64, "off 1 60 64"},
        {0x92, 60, 100, "on 2 60 100"},
        {0x9F, 61, 0, "off 15 61 0"},
        {0xA0, 60, 30, "poly 0 60 30"},
        {0xB4, 7, 99, "controller7 4 99"},
        {0xB0, 127, 1, "controller127 0 1"},
        {0xB0, 200, 1, ""},
        {0xC5, 12, 0, "program 5 12"},
        {0xD0, 33, 0, "pressure 0 33"},
        {0xE0, 0, 64, "bend 0 0"},
        {0xE0, 127, 127, "bend 0 8191"},
        {0xE0, 0, 0, "bend 0 -8192"},
        {0xF1, 5, 0, "mtc 5"},
        {0xF2, 3, 2, "position 259"},
        {0xF3, 9, 0, "select 9"},
        {0xF6, 0, 0, "tune"},
        {0xF8, 0, 0, "clock"},
        {0xFA, 0, 0, "start"},
        {0xFB, 0, 0, "continue"},
        {0xFC, 0, 0, "stop"},
        {0xFE, 0, 0, "sensing"},
        {0xFF, 0, 0, "reset"},
        {0xF0, 1, 2, ""},
        {0xF4, 1, 2, ""},
        {0xF5, 1, 2, ""},
        {0xF7, 1, 2, ""},
        {0xF9, 1, 2, ""},
        {0xFD, 1, 2, ""},
        {0x3C, 60, 100, ""},
        {0x7F, 60, 100, ""},
    };
    for (const Case& c : cases) {
        RecordingMidi q;
        q.dispatch(packMidiWord(0, static_cast<uint8_t>(c.status), static_cast<uint8_t>(c.d1),
                                static_cast<uint8_t>(c.d2)));
        // The first call, or "" when the word reached no handler.
        const std::string got = q.log.empty() ? "" : q.log.front();
        EXPECT_EQ(got, c.expected) << std::hex << "status 0x" << c.status;
        // No word may produce more than one call.
        EXPECT_LE(q.log.size(), 1u);
    }

    // A word pushed as it stands: the kind is its whole byte, so one with
    // channel bits left in it is no message kind at all.
    struct RawCase {
        MidiWord word;
        const char* expected;
    };
    // In 0x643C0095..., byte 4 (the kind) is 0x95 and matches no kind. In 0x000008F0..., kind 0xF0
    // with channel byte 8 is dispatched as status 0xF8.
    const RawCase raw[] = {
        {0x643C009500000000ull, ""},       // kind 0x95: no note-on
        {0x000008F000000000ull, "clock"},  // kind 0xF0, channel 8: status 0xF8
    };
    for (const RawCase& c : raw) {
        RecordingMidi q;
        q.dispatch(c.word);
        EXPECT_EQ(q.log.empty() ? "" : q.log.front(), std::string(c.expected)) << std::hex << c.word;
    }
}

TEST(MidiDispatch, PopAndDispatchTakesTheOldestEvent) {
    RecordingMidi q;
    // Both words have offset 0; order comes only from the queue, oldest first.
    q.push(packMidiWord(0, 0x90, 60, 1));
    q.push(packMidiWord(0, 0x80, 60, 0));
    q.popAndDispatch();
    q.popAndDispatch();
    EXPECT_EQ(q.log, (std::vector<std::string>{"on 0 60 1", "off 0 60 0"}));
}

}  // namespace
