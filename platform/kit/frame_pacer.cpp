// FramePacer: sleeping to each deadline, counting afresh when far behind.
#include "platform/kit/frame_pacer.h"

#include <thread>

namespace kit {

FramePacer::FramePacer(Clock::duration period) : period_(period) {}

void FramePacer::Wait() {
    const Clock::time_point now = Clock::now();
    if (!started_ || now - next_ > std::chrono::milliseconds(100)) {
        // First frame, or too far behind to catch up: count afresh from now.
        started_ = true;
        next_ = now + period_;
        return;
    }
    std::this_thread::sleep_until(next_);
    next_ += period_;
}

}  // namespace kit
