/*
 * Caches the frequency and coefficients computed for each cutoff exponent in a 256-slot table, for
 * one set of filter settings. A filter with other settings bumps the generation, which empties
 * every slot at once. A hit copies the stored result into the filter instead of computing it.
 */
#include "synth/coefficient_cache.h"

#include <bit>
#include <cmath>

bool CCoefficientCache::holds(const CBiquad& filter) const {
    return generation != 0 && filter.type == type && filter.q == q && filter.bandwidth == bandwidth &&
           filter.gainDb == gainDb && filter.moogResonance == moogResonance && filter.sampleRate == sampleRate;
}

void CCoefficientCache::apply(CBiquad& filter, float exponent) {
    auto compute = [&] {
        filter.frequency = std::pow(10.0, static_cast<double>(exponent));
        filter.updateCoefficients();
    };
    // Only the types with coefficients have any to share.
    if (filter.type <= CBiquad::kOff || filter.type > CBiquad::kPeaking) return compute();
    if (!holds(filter)) {
        ++generation;
        // On wrap to 0 every slot is cleared, so a slot stamped many generations ago cannot match
        // again.
        if (generation == 0) {
            for (Entry& e : entries) e.generation = 0;
            generation = 1;
        }
        type = filter.type;
        q = filter.q;
        bandwidth = filter.bandwidth;
        gainDb = filter.gainDb;
        moogResonance = filter.moogResonance;
        sampleRate = filter.sampleRate;
    }
    const auto bits = std::bit_cast<std::uint32_t>(exponent);
    // The top 8 bits of the product pick one of 256 slots, and a miss overwrites that slot.
    Entry& e = entries[(bits * 2654435761u) >> 24];
    if (e.generation == generation && std::bit_cast<std::uint32_t>(e.exponent) == bits) {
        filter.frequency = e.frequency;
        filter.setCoefficients(e.coefficients);
        return;
    }
    compute();
    e.exponent = exponent;
    e.generation = generation;
    e.frequency = filter.frequency;
    e.coefficients = filter.coefficients();
}
