// The stream queue: the prebuffer while live, captured output, and a full queue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/sound/stream_queue.h"

namespace {

// Pushes frames numbered from first (left n, right -n).
void pushFrames(kit::StreamQueue& q, int first, int count) {
    // The left sample is n and the right is -n, so the left values of the mix tell which frame
    // played.
    for (int n = first; n < first + count; ++n) q.push(static_cast<int16_t>(n), static_cast<int16_t>(-n));
}

// The left values of count mixed frames.
std::vector<int> mixLeft(kit::StreamQueue& q, int count, bool live) {
    // The mix starts at zero, so any frame the queue does not supply reads back as 0.
    std::vector<int32_t> mix(2 * static_cast<size_t>(count), 0);
    q.mixInto(mix.data(), count, live);
    std::vector<int> left;
    for (int i = 0; i < count; ++i) left.push_back(mix[2 * static_cast<size_t>(i)]);
    return left;
}

std::vector<int> range(int first, int count) {
    std::vector<int> v;
    for (int n = first; n < first + count; ++n) v.push_back(n);
    return v;
}

TEST(StreamQueueTest, ALiveOutputWaitsForThePrebufferBeforeItPlays) {
    kit::StreamQueue q;
    pushFrames(q, 1, kit::kStreamPrebufferFrames - 1);
    // One frame short of the prebuffer, live output gives silence. The next mix then starts at
    // frame 1, which shows that the waiting mix used up nothing.
    EXPECT_EQ(mixLeft(q, 4, true), std::vector<int>(4, 0));
    pushFrames(q, kit::kStreamPrebufferFrames, 1);
    EXPECT_EQ(mixLeft(q, 4, true), range(1, 4));
}

TEST(StreamQueueTest, ALiveOutputThatRanDryWaitsForThePrebufferAgain) {
    kit::StreamQueue q;
    pushFrames(q, 1, kit::kStreamPrebufferFrames);
    // This leaves two frames queued, so the five-frame mix below plays frames
    // kStreamPrebufferFrames-1 and kStreamPrebufferFrames and then silence.
    mixLeft(q, kit::kStreamPrebufferFrames - 2, true);
    std::vector<int> tail = range(kit::kStreamPrebufferFrames - 1, 2);
    tail.resize(5, 0);  // dry after two frames: silence
    EXPECT_EQ(mixLeft(q, 5, true), tail);
    pushFrames(q, 5000, 10);
    // Ten frames after running dry are below the prebuffer, so the output stays silent. Adding
    // kStreamPrebufferFrames-10 more reaches the threshold, and play resumes at 5000.
    EXPECT_EQ(mixLeft(q, 3, true), std::vector<int>(3, 0));
    pushFrames(q, 5010, kit::kStreamPrebufferFrames - 10);
    EXPECT_EQ(mixLeft(q, 3, true), range(5000, 3));
}

TEST(StreamQueueTest, ACapturedOutputPlaysEveryFrameAsItComes) {
    kit::StreamQueue q;
    pushFrames(q, 7, 1);
    // With live false there is no prebuffer: a single queued frame plays at once, and an empty
    // queue gives 0.
    EXPECT_EQ(mixLeft(q, 1, false), std::vector<int>{7});
    EXPECT_EQ(mixLeft(q, 1, false), std::vector<int>{0});
    pushFrames(q, 8, 1);
    EXPECT_EQ(mixLeft(q, 1, false), std::vector<int>{8});
}

TEST(StreamQueueTest, AFullQueueKeepsTheNewestFramesAndClearingEmptiesIt) {
    kit::StreamQueue q;
    // The queue is ten frames over capacity, so frames 0 to 9 are dropped and the first mixed
    // frame is 10.
    pushFrames(q, 0, kit::kStreamQueueFrames + 10);
    EXPECT_EQ(mixLeft(q, 2, true), range(10, 2));  // the delay stays capped
    q.clear();
    EXPECT_EQ(mixLeft(q, 2, false), std::vector<int>(2, 0));
}

}  // namespace
