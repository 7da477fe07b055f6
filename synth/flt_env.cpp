/*
 * Sets up the voice filter, then on note-on and note-off computes the envelope's rest level and
 * the per-sample steps that step walks through.
 */
#include "synth/flt_env.h"

#include <climits>
#include <cmath>

CFltEnv::CFltEnv() {
    // The cutoff for the default level 0.5 is 10^2.9 Hz, since (0.5 * 56 + 30) / 20 = 2.9.
    filter.frequency = std::pow(10.0, 2.9);
    filter.updateCoefficients();
}

void CFltEnv::setFilterType(float v) { filter.setType(v); }

void CFltEnv::noteOn() {
    stage = kAttack;
    count = 0;
    if (amount == 0.0f) {
        stage = kRest;
        restLevel = targetLevel;
    } else {
        // With a target of 0.5, an amount of 0.5 gives a rest level of 1.0, and an amount of -0.5
        // gives 0.0.
        if (amount > 0.0f) restLevel = targetLevel + 2.0 * amount * (1.0 - targetLevel);
        else restLevel = targetLevel - 2.0 * std::fabs(amount) * targetLevel;
        level = restLevel;
    }
    const double d = std::fabs(targetLevel - restLevel);
    attackStep = d / attackTime;
    decayStep = d * sustainRatio / decayTime;
    sustainStep = (1.0 - sustainRatio) * d / sustainTime;
}

void CFltEnv::noteOff() {
    stage = kRelease;
    if (amount > 0.0f) releaseStep = (restLevel - level) / releaseTime;
    else if (amount < 0.0f) releaseStep = (level - restLevel) / releaseTime;
}
