// StreamQueue: clearing and mixing into the output, waiting for the prebuffer
// while live.
#include "platform/kit/sound/stream_queue.h"

#include <algorithm>

namespace kit {

void StreamQueue::clear() {
    queue_.clear();
    priming_ = true;
}

void StreamQueue::mixInto(int32_t* mix, int count, bool live) {
    if (live && priming_) {
        if (queue_.size() < kStreamPrebufferFrames) return;
        priming_ = false;
    }
    int16_t frames[2 * 256];
    for (int done = 0; done < count;) {
        const int got = queue_.pop(frames, std::min(count - done, 256));
        if (got == 0) {
            priming_ = true;
            return;
        }
        for (int i = 0; i < 2 * got; ++i) mix[2 * done + i] += frames[i];
        done += got;
    }
}

}  // namespace kit
