// CCoefficientCache: filter coefficients by cutoff exponent, shared by the
// voice filters of one instance. Voices struck together run the same filter
// envelope, so while their filters move, the first voice to reach an
// exponent computes its frequency (a power of ten) and coefficients and the
// others take them from here. Entries hold for one set of filter settings;
// a filter with other settings replaces them.
#pragma once

#include <bit>
#include <cstdint>

#include "synth/engine/biquad.h"

class CCoefficientCache {
public:
    // The filter's frequency 10^exponent and its coefficients for it, exactly
    // as computing them would give.
    [[gnu::always_inline]] void apply(CBiquad& filter, float exponent) {
        const auto bits = std::bit_cast<std::uint32_t>(exponent);
        Entry& e = entries[(bits * 2654435761u) >> 24];
        if (e.generation == generation && std::bit_cast<std::uint32_t>(e.exponent) == bits && holds(filter)) {
            take(filter, e);
            return;
        }
        compute(filter, exponent, e);
    }

    struct Entry {
        float exponent = 0.0f;
        std::uint32_t generation = 0;  // 0: empty
        double frequency = 0.0;
        CBiquad::Coefficients coefficients;
    };

    // What apply would give a filter whose settings the entries hold
    // (holds(filter)), without giving it yet: those settings cannot change
    // while one voice renders, so a voice checks them once, not at every
    // exponent, and its filter takes only the last entry of a run. On a miss
    // the entry is computed, into the filter too. The entry stays as it is
    // until another exponent is computed.
    [[gnu::always_inline]] const Entry& lookUpHeld(CBiquad& filter, float exponent) {
        const auto bits = std::bit_cast<std::uint32_t>(exponent);
        Entry& e = entries[(bits * 2654435761u) >> 24];
        if (e.generation != generation || std::bit_cast<std::uint32_t>(e.exponent) != bits)
            compute(filter, exponent, e);
        return e;
    }
    // The entry's frequency and coefficients into the filter.
    static void take(CBiquad& filter, const Entry& e) {
        filter.frequency = e.frequency;
        filter.setCoefficients(e.coefficients);
    }
    // Whether the entries were computed with the filter's settings.
    bool holds(const CBiquad& filter) const {
        return generation != 0 && filter.type == type && filter.q == q && filter.bandwidth == bandwidth &&
               filter.gainDb == gainDb && filter.moogResonance == moogResonance && filter.sampleRate == sampleRate;
    }

private:
    static constexpr int kEntries = 256;

    // Computes what apply or lookUpHeld found no entry for, into entry e.
    void compute(CBiquad& filter, float exponent, Entry& e);

    std::uint32_t generation = 0;
    int type = -1;
    double q = 0.0, bandwidth = 0.0, gainDb = 0.0, moogResonance = 0.0, sampleRate = 0.0;
    Entry entries[kEntries];
};
