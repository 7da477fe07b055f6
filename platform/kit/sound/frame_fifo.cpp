// FrameFifo: push, pop and clear.
#include "platform/kit/sound/frame_fifo.h"

#include <algorithm>

namespace kit {

FrameFifo::FrameFifo(int capacityFrames)
    : frames_(static_cast<size_t>(std::max(capacityFrames, 1)) * 2, 0) {}

void FrameFifo::push(int16_t left, int16_t right) {
    const int cap = capacity();
    if (count_ == cap) {
        // When the queue is full, the oldest frame is dropped by moving head past it.
        head_ = (head_ + 1) % cap;
        --count_;
    }
    // The tail wraps: with cap 4, head 3 and count 2, the new frame goes to slot 1.
    const int tail = (head_ + count_) % cap;
    frames_[2 * static_cast<size_t>(tail)] = left;
    frames_[2 * static_cast<size_t>(tail) + 1] = right;
    ++count_;
}

int FrameFifo::pop(int16_t* out, int count) {
    const int cap = capacity();
    // Asking for more than is queued, or a negative count, moves only what exists.
    const int n = std::clamp(count, 0, count_);
    for (int i = 0; i < n; ++i) {
        out[2 * i] = frames_[2 * static_cast<size_t>(head_)];
        out[2 * i + 1] = frames_[2 * static_cast<size_t>(head_) + 1];
        head_ = (head_ + 1) % cap;
    }
    count_ -= n;
    return n;
}

void FrameFifo::clear() {
    head_ = 0;
    count_ = 0;
}

}  // namespace kit
