// Role: the kit's frame pacing. Each Wait returns on the next fixed deadline,
// one period after the previous one, so frames come at a steady rate whether
// or not anything else waits for the display. When the caller falls more than
// 100 ms behind, the deadlines start afresh from now instead of catching up
// in a burst.
#pragma once

#include <chrono>

namespace kit {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::duration period = std::chrono::microseconds(16667));

    // Sleeps until the next deadline.
    void Wait();

private:
    Clock::duration period_;
    Clock::time_point next_;
    bool started_ = false;
};

}  // namespace kit
