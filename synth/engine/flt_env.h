// CFltEnv: a voice's filter envelope, which owns and drives the voice filter.
// Its level 0..1 sets the cutoff 10^((level * 56 + 30) / 20) Hz, 31.6 Hz to
// 19,953 Hz. A positive amount moves the level down from restLevel to
// targetLevel and back; a negative amount moves it up and back down; an
// amount of 0 leaves it where it is.
#pragma once

#include <climits>
#include <cmath>
#include <limits>

#include "synth/engine/biquad.h"
#include "synth/engine/coefficient_cache.h"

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
    // n samples of voice sums through step and the voice filter: each
    // out[i] becomes the filtered out[i] / 65535, exactly as a step and a
    // CBiquad::process per sample give, and the envelope and the filter end
    // as those would leave them.
    void run(double* out, int n);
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
    // What a sample of the envelope reads, worked out once: none of it
    // changes while samples are rendered.
    struct Shape {
        bool moving;  // amount != 0
        bool down;    // amount > 0: the level goes down first
        // Level change per sample, signed for the direction of each stage.
        double attackDelta, decayDelta, sustainDelta, releaseDelta;
        double attackEnd, decayEnd;  // the count that ends each stage
        double targetLevel, restLevel;
        double sustainLevel;  // the level a held sustain keeps
        bool secondDecay;     // the decay goes on into a second decay
    };
    // What a sample of the envelope moves.
    struct Motion {
        int count;
        double level;
        int stage;
    };

    Shape shape() const;
    // One sample: count, stage and level, the level clamped to 0..1.
    [[gnu::always_inline]] static void advance(const Shape& s, Motion& m);
    // Whether a sample in the stage gives a level that further samples
    // keep, the stage with it.
    static bool settles(const Shape& s, int stage) {
        return !s.moving || stage == kRest || stage == kSustain || stage < kRest || stage > kRelease;
    }
    // Whether level lv, against the level and exponent last applied, has a
    // new exponent; both brought up to date.
    [[gnu::always_inline]] static bool newExponent(double lv, double& applied, float& exponentApplied);
    // The filter's frequency 10^exponent and its coefficients.
    void applyExponent(float exponent);
    template <class Kernel>
    void runThrough(double* out, int n, Kernel kernel);

    // The level and cutoff exponent the filter's frequency and coefficients
    // were last computed from; NaN while the filter is off (its frequency is
    // then brought up to date once it is switched on).
    double appliedLevel = std::numeric_limits<double>::quiet_NaN();
    float appliedExponent = std::numeric_limits<float>::quiet_NaN();
};

[[gnu::always_inline]] inline void CFltEnv::advance(const Shape& s, Motion& m) {
    if (m.count < INT_MAX) ++m.count;
    const int n = m.count;
    double level = m.level;
    // Every stage moves the level by its signed step: down for a positive
    // amount, up for a negative one.
    if (s.moving) {
        auto reachedRest = [&] { return s.down ? level >= s.restLevel : level <= s.restLevel; };
        switch (m.stage) {
        case kRest:
            level = s.restLevel;
            break;
        case kAttack:
            level += s.attackDelta;
            if (n > s.attackEnd) m.stage = kDecay;
            else if (s.down ? level < s.targetLevel : level > s.targetLevel) {
                level = s.targetLevel;
                m.stage = kDecay;
            }
            break;
        case kDecay:
            level += s.decayDelta;
            if (n > s.decayEnd) m.stage = s.secondDecay ? kSecondDecay : kSustain;
            else if (reachedRest()) {
                level = s.restLevel;
                m.stage = kRest;
            }
            break;
        case kSecondDecay:
            level += s.sustainDelta;
            if (reachedRest()) {
                level = s.restLevel;
                m.stage = kRest;
            }
            break;
        case kSustain:
            level = s.sustainLevel;
            break;
        case kRelease:
            level += s.releaseDelta;
            if (reachedRest()) {
                level = s.restLevel;
                m.stage = kRest;
            }
            break;
        default:
            break;
        }
    }
    if (!(level >= 0.0)) level = 0.0;
    else if (level > 1.0) level = 1.0;
    m.level = level;
}

[[gnu::always_inline]] inline bool CFltEnv::newExponent(double lv, double& applied, float& exponentApplied) {
    applied = lv;
    const float exponent = (static_cast<float>(lv) * 56.0f + 30.0f) / 20.0f;
    if (exponent == exponentApplied) return false;
    exponentApplied = exponent;
    return true;
}
