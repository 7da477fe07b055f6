// CCoefficientCache: filter coefficients by cutoff exponent, shared by the
// voice filters of one instance. Voices struck together run the same filter
// envelope, so while their filters move, the first voice to reach an
// exponent computes its frequency (a power of ten) and coefficients and the
// others take them from here. Entries hold for one set of filter settings;
// a filter with other settings replaces them.
#pragma once

#include <cstdint>

#include "synth/biquad.h"

class CCoefficientCache {
public:
    // The filter's frequency 10^exponent and its coefficients for it, exactly
    // as computing them would give.
    void apply(CBiquad& filter, float exponent);

private:
    static constexpr int kEntries = 256;

    struct Entry {
        float exponent = 0.0f;
        std::uint32_t generation = 0;  // 0: empty
        double frequency = 0.0;
        CBiquad::Coefficients coefficients;
    };

    // The settings the entries were computed with.
    bool holds(const CBiquad& filter) const;

    std::uint32_t generation = 0;
    int type = -1;
    double q = 0.0, bandwidth = 0.0, gainDb = 0.0, moogResonance = 0.0, sampleRate = 0.0;
    Entry entries[kEntries];
};
