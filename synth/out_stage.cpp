/*
 * Limits a stereo pair: non-finite input becomes 0, a peak above threshold sets a new gain that is
 * faded in over the attack time and back toward 1 over the release time, and the result is clamped
 * to the ceiling either way. The inputs come out crossed, a on out1 and b on out0, and disabled
 * processing also crosses them but leaves them unscaled and unclamped.
 */
#include "synth/out_stage.h"

#include <algorithm>
#include <cmath>

void COutStage::process(double a, double b, double* out0, double* out1) {
    if (!std::isfinite(a)) a = 0.0;
    if (!std::isfinite(b)) b = 0.0;
    if (!enabled) {
        *out0 = b;
        *out1 = a;
        return;
    }
    if (attackMs != rampsAttackMs || releaseMs != rampsReleaseMs || sampleRate != rampsSampleRate) {
        rampsAttackMs = attackMs;
        rampsReleaseMs = releaseMs;
        rampsSampleRate = sampleRate;
        // Milliseconds to samples, so 10 ms at 44100 Hz is 441; this is recomputed only when a
        // setting changes.
        rampsAttack = attackMs / (1000.0 / sampleRate);
        rampsRelease = releaseMs / (1000.0 / sampleRate);
    }
    const double attackSamples = rampsAttack;
    const double releaseSamples = rampsRelease;
    double xa = a;
    double xb = b;
    if (attacking) {
        const double c = attackCount;
        attackCount = c - 1.0;
        const double factor =
            c > 0.0 && attackSamples > 0.0 ? ((c - 1.0) / attackSamples) * (1.0 - gain) + gain : gain;
        xa = factor * a;
        xb = factor * b;
    }
    if (releaseCount > 0.0) {
        const double c = releaseCount;
        releaseCount = c - 1.0;
        // Starts at gain and rises toward 1 as the count runs down, replacing any attack factor
        // for this sample.
        const double factor = (1.0 - c / releaseSamples) * (1.0 - gain) + gain;
        xa = factor * a;
        xb = factor * b;
        if (releaseCount < 1.0) {
            attacking = false;
            gain = 1.0;
        }
    }
    const double p = std::fabs(xa) > std::fabs(xb) ? std::fabs(xa) : std::fabs(xb);
    if (p > threshold) {
        gain = p / ((p - threshold) * 0.5 + threshold);
        attacking = true;
        attackCount = attackSamples;
    } else if (attacking) {
        attacking = false;
        releaseCount = releaseSamples;
    }
    *out1 = std::clamp(xa, -ceiling, ceiling);
    *out0 = std::clamp(xb, -ceiling, ceiling);
}
