// MIDI queued from several threads while ticks render.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_fixture.h"

namespace {

using HostThreadsTest = HostTest;

// Two threads queue numbered events while a third runs the ticks: every
// event arrives exactly once, each thread's events in the order queued.
TEST_F(HostThreadsTest, EventsQueuedDuringTicksArriveExactlyOnceInOrder) {
    constexpr int kPerThread = 10000;
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = attach(slot);

    std::atomic<int> producing{2};
    auto produce = [&](int id) {
        for (int seq = 0; seq < kPerThread; ++seq) {
            VstMidiEvent event{};
            event.midiData[0] = static_cast<char>(id);
            event.midiData[1] = static_cast<char>(seq & 0x7F);
            event.midiData[2] = static_cast<char>(seq >> 7);
            QueueMidiEvent(slot, event);
        }
        --producing;
    };
    std::thread timer([&] {
        for (bool last = false; !last;) {
            last = producing.load() == 0;
            FlushMidiEvents(slot);
            ProcessSlotAudio(slot);
        }
    });
    std::thread first(produce, 0);
    std::thread second(produce, 1);
    first.join();
    second.join();
    timer.join();

    ASSERT_EQ(fake.received.size(), 2u * kPerThread);
    int next[2] = {0, 0};
    for (const auto& bytes : fake.received) {
        const int id = bytes[0];
        ASSERT_TRUE(id == 0 || id == 1);
        ASSERT_EQ(bytes[1] | (bytes[2] << 7), next[id]) << "from thread " << id;
        ++next[id];
    }
    size_t delivered = 0;
    for (int n : fake.blockSizes) delivered += static_cast<size_t>(n);
    EXPECT_EQ(delivered, fake.received.size());
}

}  // namespace
