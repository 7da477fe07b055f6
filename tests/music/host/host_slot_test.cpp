// A host slot: set-up, closing, the MIDI queue and the blocks of each tick.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"

namespace {

using HostSlotTest = HostTest;

TEST_F(HostSlotTest, NewSlotIsEmptyAndPassesAudioThrough) {
    // Slot 7 is not any channel's instrument slot; it is checked as InitHostSlots left it.
    HostSlot& slot = gHostSlots[7];
    EXPECT_EQ(slot.effect, nullptr);
    EXPECT_EQ(slot.shared, nullptr);
    EXPECT_EQ(slot.module, nullptr);
    EXPECT_EQ(slot.volume, 127);
    EXPECT_EQ(slot.pan, 64);
    EXPECT_TRUE(slot.effectName.empty());
    EXPECT_TRUE(slot.directory.empty());
    ASSERT_EQ(slot.inputBuffers.size(), 2u);
    ASSERT_EQ(slot.outputBuffers.size(), 2u);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(slot.inputBuffers[ch].size(), 1024u);
        EXPECT_EQ(slot.inputPtrs[ch], slot.inputBuffers[ch].data());
        EXPECT_EQ(slot.outputPtrs[ch], slot.outputBuffers[ch].data());
        // Each channel gets its own ramp, with channel 1 starting at 2000, so a swapped or shared
        // channel would fail the comparison below.
        for (int i = 0; i < 1024; ++i) slot.inputBuffers[ch][i] = static_cast<float>(ch * 2000 + i);
    }
    // With no instance, the slot copies its inputs to its outputs and returns outputPtrs.data().
    float** out = ProcessSlotAudio(slot);
    ASSERT_EQ(out, slot.outputPtrs.data());
    EXPECT_EQ(slot.outputBuffers[0], slot.inputBuffers[0]);
    EXPECT_EQ(slot.outputBuffers[1], slot.inputBuffers[1]);
}

TEST_F(HostSlotTest, SetupOpensSwitchesOnAndReadsEveryName) {
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = fakes.emplace_back(2, 2, 4, 3);
    fake.effectName = "Fake";
    // Program 2 has no name, so the slot is expected to record "unknown" for it.
    fake.programNames = {{0, "zero"}, {1, "one"}, {3, "three"}};
    fake.paramLabels = {{0, "dB"}, {1, "Hz"}, {2, "%"}};
    fake.paramDisplays = {{0, "-6.0"}, {2, "50"}};  // parameter 1 writes nothing
    fake.paramNames = {{0, "Gain"}, {1, "Freq"}, {2, "Mix"}};
    slot.effect = fake.effect();
    slot.shared = &gHostShared;
    SetupPlugin(slot, 44100.0f);

    EXPECT_EQ(fake.effect()->user, &slot);
    // The text queries are not in this list; textCalls counts them instead: 4 program names plus 3
    // texts for each of 3 parameters gives 13.
    const std::vector<VstInt32> order = {effOpen, effSetSampleRate, effSetBlockSize,
                                         effMainsChanged, effGetEffectName};
    EXPECT_EQ(fake.opcodes(), order);
    // The sample rate arrives in opt, the block size of 1024 comes from the shared record, and
    // mains-changed gets 1 to switch the instance on.
    EXPECT_EQ(fake.calls[1].opt, 44100.0f);
    EXPECT_EQ(fake.calls[2].value, 1024);
    EXPECT_EQ(fake.calls[3].value, 1);
    EXPECT_EQ(fake.textCalls, 4 + 3 * 3);

    EXPECT_EQ(slot.effectName, "Fake");
    EXPECT_EQ(slot.programNames, (std::vector<std::string>{"zero", "one", "unknown", "three"}));
    EXPECT_EQ(slot.paramLabels, (std::vector<std::string>{"dB", "Hz", "%"}));
    // A call that writes nothing leaves an empty text, not its neighbour's.
    EXPECT_EQ(slot.paramDisplays, (std::vector<std::string>{"-6.0", "", "50"}));
    EXPECT_EQ(slot.paramNames, (std::vector<std::string>{"Gain", "Freq", "Mix"}));
}

TEST_F(HostSlotTest, SetupCutsOverlongTextsAndSurvivesPluginsThatWritePastThem) {
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = fakes.emplace_back(2, 2, 1, 1);
    // 200 characters is longer than any of the limits below.
    const std::string longText(200, 'a');
    fake.effectName = longText;
    fake.programNames = {{0, longText}};
    fake.paramLabels = {{0, longText}};
    fake.paramDisplays = {{0, longText}};
    fake.paramNames = {{0, longText}};
    slot.effect = fake.effect();
    slot.shared = &gHostShared;
    SetupPlugin(slot, 44100.0f);

    // The limits are 32 characters for the effect name, 24 for a program name and 8 for each
    // parameter text. Each text is still cut correctly when the plug-in writes all 200 characters.
    EXPECT_EQ(slot.effectName, std::string(32, 'a'));
    EXPECT_EQ(slot.programNames[0], std::string(24, 'a'));
    EXPECT_EQ(slot.paramLabels[0], std::string(8, 'a'));
    EXPECT_EQ(slot.paramDisplays[0], std::string(8, 'a'));
    EXPECT_EQ(slot.paramNames[0], std::string(8, 'a'));
}

TEST_F(HostSlotTest, SetupKeepsTwoBuffersEachWayForNarrowPlugins) {
    struct Shape {
        int inputs, outputs, programs, params;
        size_t wantInputs, wantOutputs;
    };
    // The first shape, with no inputs, one output and negative counts, still gets two buffers each
    // way and no names. The last shape, with four inputs and six outputs, keeps its own counts.
    const Shape shapes[] = {{0, 1, -1, -5, 2, 2}, {0, 2, 0, 0, 2, 2}, {4, 6, 0, 0, 4, 6}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.inputs) + " in, " + std::to_string(s.outputs) + " out");
        HostSlot& slot = gHostSlots[0];
        FakePlugin& fake = fakes.emplace_back(s.inputs, s.outputs, s.programs, s.params);
        fake.level = 0.5f;
        slot.effect = fake.effect();
        slot.shared = &gHostShared;
        SetupPlugin(slot, 44100.0f);
        ASSERT_EQ(slot.inputBuffers.size(), s.wantInputs);
        ASSERT_EQ(slot.outputBuffers.size(), s.wantOutputs);
        for (size_t i = 0; i < s.wantOutputs; ++i) {
            EXPECT_EQ(slot.outputBuffers[i].size(), 1024u);
            EXPECT_EQ(slot.outputPtrs[i], slot.outputBuffers[i].data());
        }
        EXPECT_TRUE(slot.programNames.empty());
        EXPECT_TRUE(slot.paramNames.empty());
        float** out = ProcessSlotAudio(slot);
        // Frame 440 is the last frame of a 441-frame tick, and channel 1 is expected to hold the
        // fake's level for every shape.
        EXPECT_EQ(out[1][440], 0.5f);
        ClosePlugin(slot, slot.effect);
    }
}

TEST_F(HostSlotTest, CloseStopsSwitchesOffClosesAndForgetsTheInstance) {
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = attach(slot);
    VstMidiEvent event{};
    // A note-on is left in the queue so that the close has something it must drop.
    event.midiData[0] = static_cast<char>(0x90);
    QueueMidiEvent(slot, event);
    ClosePlugin(slot, slot.effect);

    // The close stops processing, switches the instance off (mains-changed with value 0) and then
    // closes it.
    const std::vector<VstInt32> order = {effStopProcess, effMainsChanged, effClose};
    EXPECT_EQ(fake.opcodes(), order);
    EXPECT_EQ(fake.calls[1].value, 0);
    EXPECT_EQ(slot.effect, nullptr);
    EXPECT_EQ(slot.shared, nullptr);
    EXPECT_TRUE(slot.pendingEvents.empty());

    // A later instance in the same slot never sees the old instance's events.
    FakePlugin& next = attach(slot);
    // A new instance in the same slot receives nothing, because the close emptied the queue.
    FlushMidiEvents(slot);
    ProcessSlotAudio(slot);
    EXPECT_TRUE(next.received.empty());
}

TEST_F(HostSlotTest, QueuedEventIsCompletedAsARealtimeEventAtBlockStart) {
    HostSlot& slot = gHostSlots[0];
    attach(slot);
    VstMidiEvent event;
    // The 0x55 fill makes any field that QueueMidiEvent leaves unset show up as non-zero.
    std::memset(&event, 0x55, sizeof event);
    event.midiData[0] = static_cast<char>(0x90);
    event.midiData[1] = 60;
    event.midiData[2] = 100;
    QueueMidiEvent(slot, event);

    // Both the caller's event and the queued copy are checked, so the caller's struct is expected
    // to be completed as well.
    for (const VstMidiEvent& e : {event, slot.pendingEvents.at(0)}) {
        EXPECT_EQ(e.type, kVstMidiType);
        EXPECT_EQ(e.byteSize, 32);
        EXPECT_EQ(e.deltaFrames, 0);
        EXPECT_EQ(e.flags, kVstMidiEventIsRealtime);
        EXPECT_EQ(e.noteLength, 0);
        EXPECT_EQ(e.noteOffset, 0);
        EXPECT_EQ(static_cast<unsigned char>(e.midiData[0]), 0x90);
        EXPECT_EQ(e.midiData[1], 60);
        EXPECT_EQ(e.midiData[2], 100);
        EXPECT_EQ(e.midiData[3], 0);
        EXPECT_EQ(e.detune, 0);
        // noteOffVelocity is expected to be 100, the same as the velocity byte, not the 0x55 fill.
        EXPECT_EQ(e.noteOffVelocity, 100);
        EXPECT_EQ(e.reserved1, 0);
        EXPECT_EQ(e.reserved2, 0);
    }
}

TEST_F(HostSlotTest, EventsForASlotThatNeverDeliversAreDroppedAtOnce) {
    FakePlugin fake;
    struct Case {
        const char* name;
        bool effect, shared;
    };
    // Each case lacks the instance, the shared record or both, so nothing can be delivered.
    for (const Case& c : {Case{"empty slot", false, false}, Case{"no shared record", true, false},
                          Case{"shared record only", false, true}}) {
        SCOPED_TRACE(c.name);
        HostSlot& slot = gHostSlots[10];
        slot.effect = c.effect ? fake.effect() : nullptr;
        slot.shared = c.shared ? &gHostShared : nullptr;
        VstMidiEvent event{};
        for (int i = 0; i < 1000; ++i) QueueMidiEvent(slot, event);
        EXPECT_TRUE(slot.pendingEvents.empty());
        // The slot is cleared because the local fake is destroyed when the test ends, before
        // TearDown destroys the slots.
        slot.effect = nullptr;
        slot.shared = nullptr;
    }
}

TEST_F(HostSlotTest, EachTickDeliversItsEventsInOneBlockThenRenders441Frames) {
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = attach(slot);
    fake.level = 0.25f;

    // A tick without events: no block, still one render.
    FlushMidiEvents(slot);
    // With nothing queued, no event block is built.
    EXPECT_EQ(slot.eventBlock, nullptr);
    float** out = ProcessSlotAudio(slot);
    EXPECT_TRUE(fake.blockSizes.empty());
    EXPECT_EQ(fake.rendered, std::vector<int>{441});
    EXPECT_EQ(out[0][0], 0.25f);
    EXPECT_EQ(out[1][440], 0.25f);
    // Only the first 441 of the 1024 frames are written; frame 441 stays 0.
    EXPECT_EQ(out[1][441], 0.0f) << "only one tick is rendered";

    // A tick with three: one block, queue order, gone after the render.
    for (int note = 60; note < 63; ++note) {
        VstMidiEvent event{};
        event.midiData[0] = static_cast<char>(0x90);
        event.midiData[1] = static_cast<char>(note);
        QueueMidiEvent(slot, event);
    }
    FlushMidiEvents(slot);
    ASSERT_NE(slot.eventBlock, nullptr);
    EXPECT_EQ(slot.eventBlock->numEvents, 3);
    EXPECT_EQ(slot.eventBlock->reserved, 0);
    EXPECT_TRUE(slot.pendingEvents.empty());
    ProcessSlotAudio(slot);
    // After the render the block is released and the sending list is emptied.
    EXPECT_EQ(slot.eventBlock, nullptr);
    EXPECT_TRUE(slot.sendingEvents.empty());
    EXPECT_EQ(fake.blockSizes, std::vector<int>{3});
    ASSERT_EQ(fake.received.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fake.received[i][1], 60 + i);

    // The next tick starts empty again.
    FlushMidiEvents(slot);
    ProcessSlotAudio(slot);
    EXPECT_EQ(fake.blockSizes, std::vector<int>{3});
    // The third tick renders with no block, so blockSizes still holds only the single 3.
    EXPECT_EQ(fake.rendered.size(), 3u);
}

TEST_F(HostSlotTest, LargeTicksGetBlocksBigEnough) {
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = attach(slot);
    // The block has to grow for 300 events and still carry exactly 2 when the count drops again.
    for (int n : {1, 300, 2}) {
        for (int i = 0; i < n; ++i) {
            VstMidiEvent event{};
            event.midiData[1] = static_cast<char>(i & 0x7F);
            QueueMidiEvent(slot, event);
        }
        FlushMidiEvents(slot);
        ProcessSlotAudio(slot);
    }
    EXPECT_EQ(fake.blockSizes, (std::vector<int>{1, 300, 2}));
    EXPECT_EQ(fake.received.size(), 303u);
    // Entry 300 is the second tick's last event: i = 299, and 299 & 0x7F = 43.
    EXPECT_EQ(fake.received[1 + 299][1], 299 & 0x7F);
}

}  // namespace
