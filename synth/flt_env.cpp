#include "synth/flt_env.h"

#include <climits>
#include <cmath>

CFltEnv::CFltEnv() {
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

void CFltEnv::step() {
    if (count < INT_MAX) ++count;
    const int n = count;
    // Every stage moves the level by direction * step: down for a positive
    // amount, up for a negative one.
    if (amount != 0.0f) {
        const bool down = amount > 0.0f;
        auto toward = [down](double& v, double by, bool away) { v += (down != away) ? -by : by; };
        auto reachedRest = [&] { return down ? level >= restLevel : level <= restLevel; };
        switch (stage) {
        case kRest:
            level = restLevel;
            break;
        case kAttack:
            toward(level, attackStep, false);
            if (n > attackTime) stage = kDecay;
            else if (down ? level < targetLevel : level > targetLevel) {
                level = targetLevel;
                stage = kDecay;
            }
            break;
        case kDecay:
            toward(level, decayStep, true);
            if (n > attackTime + decayTime) stage = sustainValue != 0 ? kSecondDecay : kSustain;
            else if (reachedRest()) {
                level = restLevel;
                stage = kRest;
            }
            break;
        case kSecondDecay:
            toward(level, sustainStep, true);
            if (reachedRest()) {
                level = restLevel;
                stage = kRest;
            }
            break;
        case kSustain: {
            const double d = std::fabs(targetLevel - restLevel);
            level = down ? targetLevel + sustainRatio * d : targetLevel - sustainRatio * d;
            break;
        }
        case kRelease:
            toward(level, releaseStep, true);
            if (reachedRest()) {
                level = restLevel;
                stage = kRest;
            }
            break;
        default:
            break;
        }
    }
    if (!(level >= 0.0)) level = 0.0;
    else if (level > 1.0) level = 1.0;
    // An off filter uses neither; an unchanged exponent gives the same
    // frequency and coefficients.
    if (!filter.enabled) {
        appliedExponent = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    const float exponent = (static_cast<float>(level) * 56.0f + 30.0f) / 20.0f;
    if (exponent == appliedExponent) return;
    appliedExponent = exponent;
    filter.frequency = std::pow(10.0, static_cast<double>(exponent));
    filter.updateCoefficients();
}
