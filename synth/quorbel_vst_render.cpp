// QuorbelVST's block renderer: the eight voices summed, the global filter
// swept by LF2, chorus and delay in mono or stereo, the output stage.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "synth/quorbel_vst.h"

namespace {

constexpr double kOutputScale = 0.0033333333333333335;  // 1/300

// LF2 at sample n: one of four waves of period P = sampleRate / rate (the saw
// 2P), swinging +-depth. Periods are taken in 64-bit integers; a rate that
// gives no usable period (0, or one too slow to count) holds the wave at its
// phase 0.
float lf2Wave(int type, int64_t n, double rate, double sampleRate, double depth) {
    const double p = sampleRate / rate;
    if (!(p >= 1.0 && p < 2147483648.0)) {
        if (type == 2 || type == 3) return static_cast<float>(depth);
        return 0.0f;
    }
    const int64_t period = static_cast<int64_t>(p);
    switch (type) {
    case 0: {
        const int64_t m = n % period;
        if (m < p / 4.0) return static_cast<float>((-4.0 * m / p) * depth);
        if (m > 3.0 * p / 4.0) return static_cast<float>(-((4 * m - static_cast<int64_t>(4.0 * p)) / p) * depth);
        return static_cast<float>(((4 * m - static_cast<int64_t>(2.0 * p)) / p) * depth);
    }
    case 2: {
        const int64_t m = n % static_cast<int64_t>(2.0 * p);
        return static_cast<float>(-((m - period) / p) * depth);
    }
    case 3:
        return static_cast<float>(n % period < p / 2.0 ? depth : -depth);
    default:
        return static_cast<float>(std::sin(n * (-2.0 * std::numbers::pi) / p) * depth);
    }
}

}  // namespace

void QuorbelVST::renderBlock(float*, float*, float* outL, float* outR, int frameCount) {
    for (int i = 0; i < frameCount; ++i) {
        double sum = 0.0;
        for (CFmVoice& v : voices) sum += v.render();
        renderFrame(sum, outL + i, outR + i);
    }
}

void QuorbelVST::renderFrame(double voiceSum, float* out0, float* out1) {
    // A non-finite sample never enters the filters or the delay lines.
    if (!std::isfinite(voiceSum)) voiceSum = 0.0;

    const int64_t n = ++lf2Counter;
    const float g = lf2On ? lf2Wave(lf2Type, n, lf2Rate, lf2SampleRate, lf2Depth) : 0.0f;
    const float level = (1.0f - lfFreq) * 0.5f * (g * 0.5f + 0.5f) + lfFreq;
    const float exponent = (level * 56.0f + 30.0f) / 20.0f;
    // The coefficients follow from the cutoff and from settings whose setters
    // recompute them, so an unchanged cutoff leaves them as they are.
    if (exponent != cutoffExponent) {
        cutoffExponent = exponent;
        globalFilter.frequency = std::pow(10.0, static_cast<double>(exponent));
        globalFilter.updateCoefficients();
    }
    double y = globalFilter.process(voiceSum);
    if (!std::isfinite(y)) {
        y = 0.0;
        globalFilter.setType(static_cast<float>(globalFilter.type) / 8.0f);
    }

    double a = y;
    double b = y;
    if (chorusType == 1) {
        a = chorus[0].process(y);
        b = chorus[0].process(y);
    } else if (chorusType == 2) {
        a = chorus[0].process(y);
        b = chorus[1].process(y);
    }
    if (delayType == 1) {
        a = delay[0].process(a);
        b = delay[0].process(b);
    } else if (delayType == 2) {
        a = delay[0].process(a);
        b = delay[1].process(b);
    }

    double o0;
    double o1;
    outStage.process(a * kOutputScale, b * kOutputScale, &o0, &o1);
    *out0 = static_cast<float>(o0);
    *out1 = static_cast<float>(o1);
}
