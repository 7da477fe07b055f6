// A first-in first-out queue of 16-bit stereo frames with a fixed capacity.
// A push into a full queue drops the oldest frame, so what waits in the queue
// (the latency of a stream) never grows past the capacity. Not locked: its
// owner guards it.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

class FrameFifo {
public:
    explicit FrameFifo(int capacityFrames);

    void push(int16_t left, int16_t right);
    // Moves up to count frames, oldest first, into out (interleaved left,
    // right); answers how many were moved.
    int pop(int16_t* out, int count);
    void clear();

    int size() const { return count_; }
    int capacity() const { return static_cast<int>(frames_.size() / 2); }

private:
    std::vector<int16_t> frames_;  // interleaved, capacity frames
    int head_ = 0;                 // index of the oldest frame
    int count_ = 0;
};

}  // namespace kit
