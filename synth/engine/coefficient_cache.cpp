// CCoefficientCache's one computation: a cutoff exponent's frequency and
// coefficients into an entry.
#include "synth/engine/coefficient_cache.h"

#include <cmath>

void CCoefficientCache::compute(CBiquad& filter, float exponent, Entry& e) {
    filter.frequency = std::pow(10.0, static_cast<double>(exponent));
    filter.updateCoefficients();
    // Only the types with coefficients have any to share.
    if (filter.type <= CBiquad::kOff || filter.type > CBiquad::kPeaking) return;
    if (!holds(filter)) {
        ++generation;
        if (generation == 0) {
            for (Entry& entry : entries) entry.generation = 0;
            generation = 1;
        }
        type = filter.type;
        q = filter.q;
        bandwidth = filter.bandwidth;
        gainDb = filter.gainDb;
        moogResonance = filter.moogResonance;
        sampleRate = filter.sampleRate;
    }
    e.exponent = exponent;
    e.generation = generation;
    e.frequency = filter.frequency;
    e.coefficients = filter.coefficients();
}
