// The ADPCM encoder and the resampling to the banks' rate.
#include "tools/adpcm/adpcm_encoder.h"

#include <cmath>
#include <cstdlib>

#include "music/songs/adpcm_decoder.h"

namespace {

// The nibble whose decoded value lies nearest target; state moves with it.
int encodeSample(AdpcmState& state, int target) {
    // Tries all 16 nibbles on a copy of the state. Because the comparison is strict, a tie keeps
    // the lower nibble.
    int best = 0;
    int bestError = 1 << 30;
    for (int nibble = 0; nibble < 16; ++nibble) {
        AdpcmState trial = state;
        const int error = std::abs(DecodeAdpcmNibble(trial, nibble) - target);
        if (error < bestError) {
            bestError = error;
            best = nibble;
        }
    }
    // Only the chosen nibble advances the real state, so it stays as the decoder will see it.
    DecodeAdpcmNibble(state, best);
    return best;
}

}  // namespace

std::vector<unsigned char> EncodeAdpcm(const std::vector<int16_t>& samples) {
    // Two samples a byte: 5 samples give 3 bytes, the last byte pairing sample 4 with itself. No
    // samples give no bytes.
    std::vector<unsigned char> bytes((samples.size() + 1) / 2);
    AdpcmState state;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int low = encodeSample(state, samples[2 * i]);
        const int16_t next = 2 * i + 1 < samples.size() ? samples[2 * i + 1] : samples[2 * i];
        const int high = encodeSample(state, next);
        bytes[i] = static_cast<unsigned char>(low | high << 4);
    }
    return bytes;
}

std::vector<int16_t> ResampleToBankRate(const std::vector<int16_t>& samples, int rate) {
    if (samples.empty() || rate <= 0) return {};
    // step is input samples per output sample: 44100 / 15600 ≈ 2.827. With 100 samples, floor(99 /
    // 2.827) + 1 = 36 outputs, the last read at 98.94, so no position passes the last sample.
    const double step = rate / kBankSampleRate;
    const size_t count = static_cast<size_t>(std::floor((samples.size() - 1) / step)) + 1;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = i * step;
        const size_t k = static_cast<size_t>(at);
        const double frac = at - k;
        // At the final sample there is no next one, so it is reused.
        const double next = k + 1 < samples.size() ? samples[k + 1] : samples[k];
        out[i] = static_cast<int16_t>(std::lround(samples[k] + (next - samples[k]) * frac));
    }
    return out;
}
