// The periodic timer: repeated ticks, kill during a tick, several timers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sys/periodic_timer.h"

namespace {

using namespace std::chrono_literals;

// Waits (without a time limit of its own: the test's timeout is the limit)
// until pred holds.
template <class Pred>
void waitUntil(Pred pred) {
    while (!pred()) std::this_thread::sleep_for(1ms);
}

TEST(PeriodicTimerTest, TicksRepeatedlyWithoutOverlapUntilKilled) {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    const int id = StartPeriodicTimer(1, [&] {
        if (inside.exchange(true)) overlapped = true;
        std::this_thread::sleep_for(2ms);  // longer than the period
        ++calls;
        inside = false;
    });
    ASSERT_GE(id, 1);
    waitUntil([&] { return calls >= 5; });
    KillPeriodicTimer(id);
    const int after = calls;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, after) << "a tick ran after the kill returned";
    EXPECT_FALSE(overlapped);
}

TEST(PeriodicTimerTest, KillWaitsForTheTickThatIsRunning) {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    const int id = StartPeriodicTimer(1, [&] {
        if (started.exchange(true)) return;
        std::this_thread::sleep_for(30ms);
        finished = true;
    });
    waitUntil([&] { return started.load(); });
    KillPeriodicTimer(id);
    EXPECT_TRUE(finished);
}

TEST(PeriodicTimerTest, TimersAreApartAndUnknownIdsAreIgnored) {
    std::atomic<int> a{0}, b{0};
    const int first = StartPeriodicTimer(1, [&] { ++a; });
    const int second = StartPeriodicTimer(1, [&] { ++b; });
    ASSERT_GE(first, 1);
    ASSERT_GE(second, 1);
    EXPECT_NE(first, second);
    KillPeriodicTimer(0);
    KillPeriodicTimer(first + second + 100);
    KillPeriodicTimer(first);
    const int aAfter = a;
    waitUntil([&] { return b >= 3; });
    EXPECT_EQ(a, aAfter);
    KillPeriodicTimer(second);
    KillPeriodicTimer(second);  // a second kill finds nothing
}

}  // namespace
