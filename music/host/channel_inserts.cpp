// A mixer channel's insert slots run in series over one tick.
#include "music/host/channel_inserts.h"

#include <algorithm>

#include "music/host/host_slots.h"

// Copies the channel's interleaved frames into the first insert's two input buffers, runs slots
// 5c+1 to 5c+4 in order and writes the last output back interleaved; slot 5c, the instrument, is
// skipped.
void ProcessChannelInserts(int channel, float* frames) {
    const int first = kSlotsPerChannel * channel + 1;
    HostSlot& head = gHostSlots[first];
    for (int i = 0; i < kTickFrames; ++i) {
        head.inputPtrs[0][i] = frames[2 * i];
        head.inputPtrs[1][i] = frames[2 * i + 1];
    }
    float** out = nullptr;
    for (int k = first; k < first + kInsertSlotsPerChannel; ++k) {
        HostSlot& slot = gHostSlots[k];
        // Out is null only before the first insert, whose inputs came from frames; each later
        // insert takes the previous output.
        if (out) {
            std::copy_n(out[0], kTickFrames, slot.inputPtrs[0]);
            std::copy_n(out[1], kTickFrames, slot.inputPtrs[1]);
        }
        out = ProcessSlotAudio(slot);
    }
    for (int i = 0; i < kTickFrames; ++i) {
        frames[2 * i] = out[0][i];
        frames[2 * i + 1] = out[1][i];
    }
}
