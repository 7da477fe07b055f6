// CFltEnv: note-on and note-off, the envelope's shape and steps, and runs of the
// voice filter driven by it.
#include "synth/engine/flt_env.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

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

CFltEnv::Shape CFltEnv::shape() const {
    const bool down = amount > 0.0f;
    const double d = std::fabs(targetLevel - restLevel);
    // A step toward the target is a step down for a positive amount; the
    // stages after the attack step back the other way. Negating a step is
    // exact, so adding the signed step is the same as subtracting it.
    return {amount != 0.0f,
            down,
            down ? -attackStep : attackStep,
            down ? decayStep : -decayStep,
            down ? sustainStep : -sustainStep,
            down ? releaseStep : -releaseStep,
            attackTime,
            attackTime + decayTime,
            targetLevel,
            restLevel,
            down ? targetLevel + sustainRatio * d : targetLevel - sustainRatio * d,
            sustainValue != 0};
}

void CFltEnv::step() {
    Motion m{count, level, stage};
    advance(shape(), m);
    count = m.count;
    level = m.level;
    stage = m.stage;
    // An off filter uses neither; an unchanged level, or an unchanged
    // exponent, gives the same frequency and coefficients.
    if (!filter.enabled) {
        appliedExponent = std::numeric_limits<float>::quiet_NaN();
        appliedLevel = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    if (level != appliedLevel && newExponent(level, appliedLevel, appliedExponent)) applyExponent(appliedExponent);
}

void CFltEnv::applyExponent(float exponent) {
    if (sharedCoefficients) return sharedCoefficients->apply(filter, exponent);
    filter.frequency = std::pow(10.0, static_cast<double>(exponent));
    filter.updateCoefficients();
}

namespace {

// The voice filter switched off: the sums pass through.
struct PassThrough {
    static constexpr bool kFilters = false;
    explicit PassThrough(const CBiquad&) {}
    void load(const CBiquad&) {}
    void store(CBiquad&) const {}
    double operator()(double x) const { return x; }
};

template <class Run>
struct Filtering : Run {
    static constexpr bool kFilters = true;
    using Run::Run;
};

}  // namespace

void CFltEnv::run(double* out, int n) {
    if (n <= 0) return;
    if (!filter.enabled) return runThrough(out, n, PassThrough(filter));
    if (filter.moog) return runThrough(out, n, Filtering<CBiquad::LadderRun>(filter));
    runThrough(out, n, Filtering<CBiquad::SectionRun>(filter));
}

// step and the kernel sample by sample, with all that moves in locals: the
// envelope's count, level and stage, the level and exponent last applied to
// the filter, and the filter's coefficients and memory.
template <class Kernel>
void CFltEnv::runThrough(double* out, int n, Kernel kernel) {
    const Shape s = shape();
    Motion m{count, level, stage};
    double applied = appliedLevel;
    float exponentApplied = appliedExponent;
    bool held = false;
    // The shared entry the filter's coefficients are last to come from.
    const CCoefficientCache::Entry* taken = nullptr;
    if constexpr (Kernel::kFilters) held = sharedCoefficients && sharedCoefficients->holds(filter);
    int i = 0;
    while (i < n) {
        const bool settling = settles(s, m.stage);
        advance(s, m);
        if constexpr (Kernel::kFilters) {
            if (m.level != applied && newExponent(m.level, applied, exponentApplied)) {
                if (held) {
                    taken = &sharedCoefficients->lookUpHeld(filter, exponentApplied);
                    kernel.load(taken->coefficients);
                } else {
                    applyExponent(exponentApplied);
                    held = sharedCoefficients && sharedCoefficients->holds(filter);
                    kernel.load(filter);
                }
            }
        }
        out[i] = kernel(out[i] / 65535.0);
        ++i;
        if (settling) break;
    }
    // A sample in a stage that holds its level leaves the level, the stage
    // and so the coefficients as every further sample would: only the count
    // still moves.
    if (i < n) {
        m.count = static_cast<int>(std::min<std::int64_t>(INT_MAX, std::int64_t{m.count} + (n - i)));
        for (; i < n; ++i) out[i] = kernel(out[i] / 65535.0);
    }
    if constexpr (!Kernel::kFilters) {
        applied = std::numeric_limits<double>::quiet_NaN();
        exponentApplied = std::numeric_limits<float>::quiet_NaN();
    }
    count = m.count;
    level = m.level;
    stage = m.stage;
    appliedLevel = applied;
    appliedExponent = exponentApplied;
    kernel.store(filter);
    if (taken) CCoefficientCache::take(filter, *taken);
}
