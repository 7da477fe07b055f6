// The ADPCM decoder: one nibble, and a run of bytes.
#include "music/songs/adpcm_decoder.h"

#include <algorithm>

namespace {

constexpr int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

const int kAdpcmStepTable[kAdpcmSteps] = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,   50,   55,   60,   66,   73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230,  253,  279,  307,  337,  371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};

int16_t DecodeAdpcmNibble(AdpcmState& state, int nibble) {
    const int step = kAdpcmStepTable[state.index];
    // The difference starts at step/8 and adds step, step/2 and step/4 for nibble bits 4, 2 and 1.
    // For example, step 16 with nibble 5 gives 2 + 16 + 4 = 22.
    int diff = step / 8;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step / 2;
    if (nibble & 1) diff += step / 4;
    if (nibble & 8) diff = -diff;
    state.predictor = std::clamp(state.predictor + diff, -32768, 32767);
    // The index is clamped so it always stays a valid position in the 49-entry step table.
    state.index = std::clamp(state.index + kIndexAdjust[nibble & 7], 0, kAdpcmSteps - 1);
    return static_cast<int16_t>(std::clamp(state.predictor * 16, -32768, 32767));
}

void DecodeAdpcm(const unsigned char* bytes, size_t count, int16_t* samples) {
    AdpcmState state;
    // Each call starts a new AdpcmState, so the caller must size samples for 2 x count values.
    for (size_t i = 0; i < count; ++i) {
        samples[2 * i] = DecodeAdpcmNibble(state, bytes[i] & 0x0F);
        samples[2 * i + 1] = DecodeAdpcmNibble(state, bytes[i] >> 4);
    }
}
