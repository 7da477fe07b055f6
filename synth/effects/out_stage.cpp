// COutStage's processing: peak-driven gain, release ramp and ceiling over a block
// of both channels.
#include "synth/effects/out_stage.h"

#include <algorithm>
#include <cmath>

void COutStage::process(double a, double b, double* out0, double* out1) { process(&a, &b, out0, out1, 1); }

void COutStage::process(const double* a, const double* b, double* out0, double* out1, int n) {
    if (!enabled) {
        for (int i = 0; i < n; ++i) {
            // Switched off, the channels swap outputs (b to out0, a to out1), and only non-finite
            // samples are changed.
            out0[i] = std::isfinite(b[i]) ? b[i] : 0.0;
            out1[i] = std::isfinite(a[i]) ? a[i] : 0.0;
        }
        return;
    }
    if (attackMs != rampsAttackMs || releaseMs != rampsReleaseMs || sampleRate != rampsSampleRate) {
        rampsAttackMs = attackMs;
        rampsReleaseMs = releaseMs;
        rampsSampleRate = sampleRate;
        // Recomputed only when a setting changes: 10 ms at 44,100 Hz gives 441 samples.
        rampsAttack = attackMs / (1000.0 / sampleRate);
        rampsRelease = releaseMs / (1000.0 / sampleRate);
    }
    const double attackSamples = rampsAttack;
    const double releaseSamples = rampsRelease;
    const double limit = ceiling;
    const double peakLevel = threshold;
    // The state in locals for the stretch, where the outputs' stores cannot
    // touch it.
    double g = gain;
    bool isAttacking = attacking;
    double attackLeft = attackCount;
    double releaseLeft = releaseCount;
    for (int i = 0; i < n; ++i) {
        const double ai = std::isfinite(a[i]) ? a[i] : 0.0;
        const double bi = std::isfinite(b[i]) ? b[i] : 0.0;
        double xa = ai;
        double xb = bi;
        if (isAttacking) {
            const double c = attackLeft;
            attackLeft = c - 1.0;
            // The factor falls linearly from just below 1 towards g as the count runs down; with
            // no attack samples it is g at once.
            const double factor =
                c > 0.0 && attackSamples > 0.0 ? ((c - 1.0) / attackSamples) * (1.0 - g) + g : g;
            xa = factor * ai;
            xb = factor * bi;
        }
        if (releaseLeft > 0.0) {
            const double c = releaseLeft;
            releaseLeft = c - 1.0;
            // Rises from g at the ramp's first sample towards 1 and overrides any attack factor;
            // when less than one sample is left, the gain resets to 1.
            const double factor = (1.0 - c / releaseSamples) * (1.0 - g) + g;
            xa = factor * ai;
            xb = factor * bi;
            if (releaseLeft < 1.0) {
                isAttacking = false;
                g = 1.0;
            }
        }
        const double p = std::fabs(xa) > std::fabs(xb) ? std::fabs(xa) : std::fabs(xb);
        if (p > peakLevel) {
            // This is 2p / (p + threshold): threshold 0.9 and peak 1.1 give 1.1, and the gain
            // approaches 2 as the peak grows. The peak is measured on the already scaled sample.
            g = p / ((p - peakLevel) * 0.5 + peakLevel);
            isAttacking = true;
            attackLeft = attackSamples;
        } else if (isAttacking) {
            isAttacking = false;
            releaseLeft = releaseSamples;
        }
        out1[i] = std::clamp(xa, -limit, limit);
        out0[i] = std::clamp(xb, -limit, limit);
    }
    // The state goes back to the members so the next block continues the ramps.
    gain = g;
    attacking = isAttacking;
    attackCount = attackLeft;
    releaseCount = releaseLeft;
}
