// Encoding 16-bit sound into the sample banks' 4-bit ADPCM, and bringing a
// sound to the banks' sample rate first. The encoder runs the decoder itself:
// for every sample it takes the nibble whose decoded value lies nearest, so
// the decoder retraces the encoder's state exactly.
#pragma once

#include <cstdint>
#include <vector>

// The rate bank samples play at: 44,100 Hz stepped by 2.826923076923077.
constexpr double kBankSampleRate = 15600.0;

// Two samples a byte, the first in the low nibble; an odd count is padded
// with one more sample like the last.
std::vector<unsigned char> EncodeAdpcm(const std::vector<int16_t>& samples);

// The sound resampled from rate to the bank rate by linear interpolation.
std::vector<int16_t> ResampleToBankRate(const std::vector<int16_t>& samples, int rate);
