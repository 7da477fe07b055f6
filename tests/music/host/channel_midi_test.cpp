// The channel helpers' MIDI and pan, and the inserts run in series.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "host_fixture.h"
#include "music/host/channel_inserts.h"
#include "music/host/channel_midi.h"

namespace {

using HostMidiTest = HostTest;
using Bytes = std::array<unsigned char, 3>;

TEST_F(HostMidiTest, HelpersQueueClampedMessagesOnMidiChannelOne) {
    struct Case {
        const char* name;
        std::function<void(int)> send;
        Bytes bytes;
    };
    // Every status byte ends in 0, MIDI channel 1, although the kit channel is 3. A bend adds 8192
    // and splits into low and high seven bits: 1 becomes 8193, giving 1 and 64, and 8191 becomes
    // 16383, giving 127 and 127. Values out of range are clamped first. Note off always carries
    // velocity 100.
    const Case cases[] = {
        {"program change", [](int ch) { SendProgramChange(ch, 5); }, {0xC0, 5, 0}},
        {"program below range", [](int ch) { SendProgramChange(ch, -1); }, {0xC0, 0, 0}},
        {"program above range", [](int ch) { SendProgramChange(ch, 300); }, {0xC0, 127, 0}},
        {"note on", [](int ch) { SendNoteOn(ch, 60, 100); }, {0x90, 60, 100}},
        {"note on out of range", [](int ch) { SendNoteOn(ch, 200, -5); }, {0x90, 127, 0}},
        {"note on velocity above range", [](int ch) { SendNoteOn(ch, -3, 128); }, {0x90, 0, 127}},
        {"note off", [](int ch) { SendNoteOff(ch, 61); }, {0x80, 61, 100}},
        {"note off out of range", [](int ch) { SendNoteOff(ch, 128); }, {0x80, 127, 100}},
        {"bend below range", [](int ch) { SendPitchBend(ch, -9000); }, {0xE0, 0, 0}},
        {"bend lowest", [](int ch) { SendPitchBend(ch, -8192); }, {0xE0, 0, 0}},
        {"bend centre", [](int ch) { SendPitchBend(ch, 0); }, {0xE0, 0, 64}},
        {"bend one unit up", [](int ch) { SendPitchBend(ch, 1); }, {0xE0, 1, 64}},
        {"bend highest", [](int ch) { SendPitchBend(ch, 8191); }, {0xE0, 127, 127}},
        {"bend above range", [](int ch) { SendPitchBend(ch, 9000); }, {0xE0, 127, 127}},
    };
    // Channel c's instrument slot is gHostSlots[5 × c], so channel 3 uses slot 15, the slot that
    // is flushed and processed below.
    FakePlugin& fake = attach(gHostSlots[5 * 3]);
    // The helpers only queue events; the fake receives them after FlushMidiEvents and
    // ProcessSlotAudio, in the order they were sent.
    for (const Case& c : cases) c.send(3);
    FlushMidiEvents(gHostSlots[15]);
    ProcessSlotAudio(gHostSlots[15]);
    ASSERT_EQ(fake.received.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(fake.received[i], cases[i].bytes);
    }
}

// Channel 2's instrument slot is 10; the next slot and channel 1's slot 5 must receive nothing.
TEST_F(HostMidiTest, HelpersReachOnlyTheChannelsInstrumentSlot) {
    attach(gHostSlots[10]);
    attach(gHostSlots[11]);
    SendNoteOn(2, 64, 90);
    EXPECT_EQ(gHostSlots[10].pendingEvents.size(), 1u);
    EXPECT_TRUE(gHostSlots[11].pendingEvents.empty());
    EXPECT_TRUE(gHostSlots[5].pendingEvents.empty());
}

TEST_F(HostMidiTest, PanStaysWithinItsRangeAndQueuesNothing) {
    struct Case {
        const char* name;
        int start;
        bool right;
        int n;
        int pan;
    };
    // Both helpers add n as given and clamp to 0..127. The direction in the name does not flip the
    // sign, as the last two cases show: Right with -10 from 5 gives 0, and Left with +20 from 120
    // gives 127.
    const Case cases[] = {
        {"right within range", 64, true, 20, 84},
        {"right caps at 127", 120, true, 20, 127},
        {"left within range", 64, false, -20, 44},
        {"left floors at 0", 5, false, -10, 0},
        {"right by a negative step floors at 0", 5, true, -10, 0},
        {"left by a positive step caps at 127", 120, false, 20, 127},
    };
    // Slot 5 is channel 1's instrument slot, the one PanChannel*(1, …) changes.
    HostSlot& slot = gHostSlots[5];
    attach(slot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot.pan = c.start;
        if (c.right) PanChannelRight(1, c.n);
        else PanChannelLeft(1, c.n);
        EXPECT_EQ(slot.pan, c.pan);
    }
    // Panning changes only slot.pan and queues no MIDI.
    EXPECT_TRUE(slot.pendingEvents.empty());
}

TEST_F(HostMidiTest, EmptyInsertsReturnTheFramesUnchanged) {
    // int{} gives every element of the list the type int, so the enumerators and the sum fit one
    // initializer list.
    for (int channel : {int{CH_FM_FIRST}, CH_PCM_FIRST + 3, int{CH_MASTER}}) {
        SCOPED_TRACE(channel);
        std::vector<float> frames(2 * kTickFrames);
        // Every sample differs, so a change anywhere shows up in the comparison.
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(i) * 0.001f - 0.3f;
        const std::vector<float> before = frames;
        ProcessChannelInserts(channel, frames.data());
        EXPECT_EQ(frames, before);
    }
}

TEST_F(HostMidiTest, InsertsRunInSeries) {
    // Slot 22 is the second slot after channel 4's instrument slot 20, and nothing is attached
    // before it.
    FakePlugin& second = attach(gHostSlots[5 * 4 + 2]);
    second.level = 0.75f;
    std::vector<float> frames(2 * kTickFrames, 0.1f);
    ProcessChannelInserts(4, frames.data());
    // There is one render call for the tick. The fake overwrites the 0.1 input with its level, so
    // 0.75 at both ends shows that its output became the channel's frames.
    EXPECT_EQ(second.rendered, std::vector<int>{441});
    EXPECT_EQ(frames.front(), 0.75f);
    EXPECT_EQ(frames.back(), 0.75f);
}

}  // namespace
