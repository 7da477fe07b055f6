// The frames of one streamed sound player on their way to the output: a
// FrameFifo of kStreamQueueFrames (the oldest dropped when it is full) that
// the output plays from. A live output starts playing only once
// kStreamPrebufferFrames wait, and after running dry waits for as many again,
// so that a late producer is bridged by silence once rather than by a click
// every frame. A captured output plays every frame as it comes. Not locked:
// its owner guards it.
#pragma once

#include <cstdint>

#include "platform/kit/sound/frame_fifo.h"

namespace kit {

constexpr int kStreamQueueFrames = 8820;      // 200 ms
constexpr int kStreamPrebufferFrames = 1764;  // 40 ms, four timer calls

class StreamQueue {
public:
    StreamQueue() : queue_(kStreamQueueFrames) {}

    void push(int16_t left, int16_t right) { queue_.push(left, right); }
    // Drops what waits; a live output waits for the pre-buffer again.
    void clear();
    // Adds the next count frames into mix (interleaved stereo), as far as
    // they wait; see above for a live output.
    void mixInto(int32_t* mix, int count, bool live);

private:
    FrameFifo queue_;
    bool priming_ = true;  // waiting for the pre-buffer to fill
};

}  // namespace kit
