// QuorbelVST's block renderer: the eight voices summed, the global filter
// swept by LF2, chorus and delay in mono or stereo, the output stage.
#include <algorithm>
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

// Whether a voice may draw from the shared noise generator while it renders:
// its fourth operator as the noise source, or its chip LFO's noise wave.
bool drawsNoise(const CFmVoice& v) {
    return v.active != 0 && (v.ops[3].noisePeriod != 0 || v.chipLfo.wave == CChipLfo::kNoise);
}

}  // namespace

void QuorbelVST::renderBlock(float*, float*, float* outL, float* outR, int frameCount) {
    constexpr int kRun = 64;
    double voiceOut[kNumVoices][kRun];
    for (int done = 0; done < frameCount; done += kRun) {
        const int n = std::min(kRun, frameCount - done);
        // Each voice renders the run on its own. The noise generator's draws
        // must come in the order of sample after sample, voice after voice:
        // where two or more voices draw, those take turns a sample at a time.
        int drawing = 0;
        for (const CFmVoice& v : voices) drawing += drawsNoise(v);
        bool takesTurns[kNumVoices];
        for (int k = 0; k < kNumVoices; ++k) takesTurns[k] = drawing > 1 && drawsNoise(voices[k]);
        // Sounding voices two at a time where they can.
        int waiting = -1;
        for (int k = 0; k < kNumVoices; ++k) {
            if (takesTurns[k]) continue;
            if (voices[k].active == 0) {
                voices[k].renderRun(voiceOut[k], n);
            } else if (waiting < 0) {
                waiting = k;
            } else {
                CFmVoice::renderRunTogether(voices[waiting], voiceOut[waiting], voices[k], voiceOut[k], n);
                waiting = -1;
            }
        }
        if (waiting >= 0) voices[waiting].renderRun(voiceOut[waiting], n);
        if (drawing > 1) {
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < kNumVoices; ++k)
                    if (takesTurns[k]) voiceOut[k][i] = voices[k].render();
        }
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int k = 0; k < kNumVoices; ++k) sum += voiceOut[k][i];
            renderFrame(sum, outL + done + i, outR + done + i);
        }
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
