// The sample banks' 4-bit ADPCM: a predictor moved by step-sized differences,
// the step size chosen from a table of 49 by an index that each nibble nudges.
// The predictor starts at -2 and is kept in 16 bits; each sample leaves the
// decoder as the predictor times 16, kept in 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kAdpcmSteps = 49;

// Step size j: floor(16 x 1.1^j).
extern const int kAdpcmStepTable[kAdpcmSteps];

struct AdpcmState {
    int predictor = -2;
    int index = 0;  // into kAdpcmStepTable
};

// Decodes one nibble (0..15) and answers the 16-bit sample.
int16_t DecodeAdpcmNibble(AdpcmState& state, int nibble);

// Decodes bytes, each low nibble before its high nibble, into 2 x count
// samples, starting from a fresh state.
void DecodeAdpcm(const unsigned char* bytes, size_t count, int16_t* samples);
