// The frame queue: order across the wrap, dropping when full, bounded pops.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/sound/frame_fifo.h"

namespace {

// Each frame takes two samples (left, right), so the buffer holds 2 × asked values, all preset to
// -1 so that any slot pop leaves alone still reads -1; got receives the number of frames actually
// popped.
std::vector<int16_t> popAll(kit::FrameFifo& fifo, int asked, int& got) {
    std::vector<int16_t> out(2 * static_cast<size_t>(asked), -1);
    got = fifo.pop(out.data(), asked);
    return out;
}

TEST(FrameFifoTest, GivesFramesBackOldestFirstAcrossTheWrap) {
    kit::FrameFifo fifo(4);
    int got = 0;
    for (int16_t i = 1; i <= 3; ++i) fifo.push(i, static_cast<int16_t>(-i));
    popAll(fifo, 2, got);
    // After 1 to 3 go in and two are popped, only frame 3 is left, so pushing 4 to 6 into four
    // slots has to pass the end of the storage; the pop below checks that the order survives that
    // wrap.
    for (int16_t i = 4; i <= 6; ++i) fifo.push(i, static_cast<int16_t>(-i));  // wraps around
    const std::vector<int16_t> out = popAll(fifo, 4, got);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(out, (std::vector<int16_t>{3, -3, 4, -4, 5, -5, 6, -6}));
    EXPECT_EQ(fifo.size(), 0);
}

TEST(FrameFifoTest, AFullQueueDropsItsOldestFrames) {
    kit::FrameFifo fifo(3);
    // Capacity 3 and five pushes: frames 1 and 2 are overwritten, the size stays at 3, and the pop
    // gives 3, 4, 5.
    for (int16_t i = 1; i <= 5; ++i) fifo.push(i, i);
    EXPECT_EQ(fifo.size(), 3);
    int got = 0;
    const std::vector<int16_t> out = popAll(fifo, 3, got);
    EXPECT_EQ(out, (std::vector<int16_t>{3, 3, 4, 4, 5, 5}));
}

TEST(FrameFifoTest, PopsNoMoreThanWaitAndTouchesNothingBeyond) {
    kit::FrameFifo fifo(8);
    fifo.push(7, 8);
    int got = 0;
    const std::vector<int16_t> out = popAll(fifo, 3, got);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(out, (std::vector<int16_t>{7, 8, -1, -1, -1, -1}));
    // The queue is empty here, so pop answers 0 and the first sample keeps its -1 fill.
    EXPECT_EQ(popAll(fifo, 2, got)[0], -1);
    EXPECT_EQ(got, 0);
    fifo.push(1, 1);
    fifo.clear();
    EXPECT_EQ(fifo.size(), 0);
}

}  // namespace
