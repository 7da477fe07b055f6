// CFltEnv: a voice's filter envelope, which owns and drives the voice filter.
// Its level 0..1 sets the cutoff 10^((level * 56 + 30) / 20) Hz, 31.6 Hz to
// 19,953 Hz. A positive amount moves the level down from restLevel to
// targetLevel and back; a negative amount moves it up and back down; an
// amount of 0 leaves it where it is.
#pragma once

#include <climits>
#include <cmath>
#include <limits>

#include "synth/biquad.h"
#include "synth/coefficient_cache.h"

class CFltEnv {
public:
    // Stages.
    static constexpr int kRest = 0;
    static constexpr int kAttack = 1;
    static constexpr int kDecay = 2;
    static constexpr int kSecondDecay = 3;
    static constexpr int kSustain = 4;
    static constexpr int kRelease = 5;

    CFltEnv();

    // One sample of the envelope, then the filter's frequency and
    // coefficients.
    void step();
    // CBiquad::setType on the voice filter.
    void setFilterType(float v);
    // Restarts the envelope from restLevel.
    void noteOn();
    // Starts the release back to restLevel.
    void noteOff();

    // Stage lengths in samples.
    double attackTime = 6060.0;
    double decayTime = 6060.0;
    double sustainTime = 6060.0;
    double releaseTime = 6060.0;
    double sustainRatio = 0.5;  // 0..1
    // Level change per sample.
    double attackStep = 0.0;
    double decayStep = 0.0;
    double sustainStep = 0.0;
    double releaseStep = 0.0;
    double targetLevel = 0.5;  // reached at the end of the attack
    double restLevel = 0.0;    // started from and returned to
    int stage = kRest;
    // Settings 0..127, kept for read-back; sustainValue 0 holds the sustain.
    int attackValue = 0;
    int decayValue = 0;
    int sustainValue = 0;
    int releaseValue = 0;
    int sustainLevelValue = 0;
    CBiquad filter;
    float amount = 0.5f;  // -0.5..0.5
    double sampleRate = 44100.0;
    int count = 0;  // samples since note-on
    double level = 0.5;
    // Where voices of one instance share their filters' coefficients; none:
    // each computes its own.
    CCoefficientCache* sharedCoefficients = nullptr;

private:
    // The filter's frequency and coefficients for the level.
    void applyLevel();

    // The level and cutoff exponent the filter's frequency and coefficients
    // were last computed from; NaN while the filter is off (its frequency is
    // then brought up to date once it is switched on).
    double appliedLevel = std::numeric_limits<double>::quiet_NaN();
    float appliedExponent = std::numeric_limits<float>::quiet_NaN();
};

[[gnu::always_inline]] inline void CFltEnv::step() {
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
    // An off filter uses neither; an unchanged level, or an unchanged
    // exponent, gives the same frequency and coefficients.
    if (!filter.enabled) {
        appliedExponent = std::numeric_limits<float>::quiet_NaN();
        appliedLevel = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    if (level != appliedLevel) applyLevel();
}

[[gnu::always_inline]] inline void CFltEnv::applyLevel() {
    appliedLevel = level;
    const float exponent = (static_cast<float>(level) * 56.0f + 30.0f) / 20.0f;
    if (exponent == appliedExponent) return;
    appliedExponent = exponent;
    if (sharedCoefficients) return sharedCoefficients->apply(filter, exponent);
    filter.frequency = std::pow(10.0, static_cast<double>(exponent));
    filter.updateCoefficients();
}
