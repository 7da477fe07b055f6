// QuorbelVST's block renderer: the eight voices summed, the global filter
// swept by LF2, chorus and delay in mono or stereo, the output stage.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "synth/plugin/quorbel_vst.h"
#include "synth/engine/rotated_sine.h"

namespace {

constexpr double kOutputScale = 0.0033333333333333335;  // 1/300

// LF2 at sample n is one of four waves of period P = sampleRate / rate (the
// saw 2P), swinging +-depth. Periods are taken in 64-bit integers; a rate
// that gives no usable period (0, or one too slow to count) holds the wave at
// its phase 0.
bool lf2Usable(double p) { return p >= 1.0 && p < 2147483648.0; }

// The triangle (0), saw (2) and square (3) cycle's length in samples for a
// usable period p, and their value m samples into it.
int64_t lf2CycleLength(int type, double p) {
    return type == 2 ? static_cast<int64_t>(2.0 * p) : static_cast<int64_t>(p);
}

float lf2Shape(int type, int64_t m, double p, double depth) {
    switch (type) {
    case 0:
        if (m < p / 4.0) return static_cast<float>((-4.0 * m / p) * depth);
        if (m > 3.0 * p / 4.0) return static_cast<float>(-((4 * m - static_cast<int64_t>(4.0 * p)) / p) * depth);
        return static_cast<float>(((4 * m - static_cast<int64_t>(2.0 * p)) / p) * depth);
    case 2: return static_cast<float>(-((m - static_cast<int64_t>(p)) / p) * depth);
    default: return static_cast<float>(m < p / 2.0 ? depth : -depth);
    }
}

// LF2's sine (any other type) for frames n0 .. n0+count-1 and a usable
// period p, each value exactly sin(n x -2 pi / p) x depth in single
// precision: rotated where rounding to single precision cannot go either
// way, computed exactly elsewhere.
void lf2SineRun(float* g, int64_t n0, int count, double p, double depth) {
    auto exact = [&](int i) {
        return static_cast<float>(std::sin((n0 + i) * (-2.0 * std::numbers::pi) / p) * depth);
    };
    const double turn = (-2.0 * std::numbers::pi) / p;
    const double x0 = n0 * (-2.0 * std::numbers::pi) / p;
    const bool rotated = n0 <= (int64_t{1} << 52) && rotateSine(x0, turn, depth, count, 1e-6, [&](int i, double v, double e) {
        const float low = static_cast<float>(v - e);
        const float high = static_cast<float>(v + e);
        g[i] = low == high ? low : exact(i);
    });
    if (!rotated)
        for (int i = 0; i < count; ++i) g[i] = exact(i);
}

// Whether a voice draws from the shared noise generator while it renders.
bool drawsNoise(const CFmVoice& v) { return v.active != 0 && v.drawsNoise(); }

}  // namespace

void QuorbelVST::renderBlock(float*, float*, float* outL, float* outR, int frameCount) {
    constexpr int kRun = kChainRun;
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
        double sum[kChainRun];
        for (int i = 0; i < n; ++i) {
            sum[i] = 0.0;
            for (int k = 0; k < kNumVoices; ++k) sum[i] += voiceOut[k][i];
        }
        renderChain(sum, outL + done, outR + done, n);
    }
}

void QuorbelVST::renderFrame(double voiceSum, float* out0, float* out1) { renderChain(&voiceSum, out0, out1, 1); }

void QuorbelVST::cutoffExponents(float* exponent, int n) {
    float g[kChainRun];
    const int64_t n0 = lf2Counter + 1;
    lf2Counter += n;
    const double p = lf2SampleRate / lf2Rate;
    const bool shape = lf2Type == 0 || lf2Type == 2 || lf2Type == 3;
    if (!lf2On) {
        std::fill_n(g, n, 0.0f);
    } else if (!lf2Usable(p)) {
        std::fill_n(g, n, lf2Type == 2 || lf2Type == 3 ? static_cast<float>(lf2Depth) : 0.0f);
    } else if (shape) {
        // The position in the cycle counts up by one a frame and wraps at
        // the cycle's length, as n modulo the length does.
        const int64_t length = lf2CycleLength(lf2Type, p);
        int64_t m = n0 % length;
        for (int i = 0; i < n; ++i) {
            g[i] = lf2Shape(lf2Type, m, p, lf2Depth);
            if (++m == length) m = 0;
        }
    } else {
        lf2SineRun(g, n0, n, p, lf2Depth);
    }
    for (int i = 0; i < n; ++i) {
        const float level = (1.0f - lfFreq) * 0.5f * (g[i] * 0.5f + 0.5f) + lfFreq;
        exponent[i] = (level * 56.0f + 30.0f) / 20.0f;
    }
}

void QuorbelVST::renderChain(double* x, float* out0, float* out1, int n) {
    if (n <= 0) return;
    // A non-finite sample never enters the filters or the delay lines.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i])) x[i] = 0.0;

    // Switched off, the filter passes its input, and its coefficients follow
    // from the last cutoff alone: only the run's last frame needs LF2.
    const bool filtering = globalFilter.enabled;
    float exponent[kChainRun];
    if (!filtering) lf2Counter += n - 1;
    cutoffExponents(exponent, filtering ? n : 1);
    // The coefficients follow from the cutoff and from settings whose setters
    // recompute them, so an unchanged cutoff leaves them as they are.
    auto follow = [this](float e) {
        if (e == cutoffExponent) return;
        cutoffExponent = e;
        globalFilter.frequency = std::pow(10.0, static_cast<double>(e));
        globalFilter.updateCoefficients();
    };
    if (filtering) {
        for (int i = 0; i < n; ++i) {
            follow(exponent[i]);
            const double y = globalFilter.process(x[i]);
            if (std::isfinite(y)) {
                x[i] = y;
            } else {
                x[i] = 0.0;
                globalFilter.setType(static_cast<float>(globalFilter.type) / 8.0f);
            }
        }
    } else {
        follow(exponent[0]);
    }

    // Mono units run twice a frame, left then right: their input and output
    // interleaved.
    double a[kChainRun];
    double b[kChainRun];
    double both[2 * kChainRun];
    auto interleave = [&](const double* l, const double* r) {
        for (int i = 0; i < n; ++i) {
            both[2 * i] = l[i];
            both[2 * i + 1] = r[i];
        }
    };
    auto split = [&] {
        for (int i = 0; i < n; ++i) {
            a[i] = both[2 * i];
            b[i] = both[2 * i + 1];
        }
    };
    if (chorusType == 1) {
        interleave(x, x);
        chorus[0].process(both, both, 2 * n);
        split();
    } else if (chorusType == 2) {
        CChorus::processPair(chorus[0], chorus[1], x, a, b, n);
    } else {
        std::copy_n(x, n, a);
        std::copy_n(x, n, b);
    }
    if (delayType == 1) {
        interleave(a, b);
        delay[0].process(both, both, 2 * n);
        split();
    } else if (delayType == 2) {
        delay[0].process(a, a, n);
        delay[1].process(b, b, n);
    }

    for (int i = 0; i < n; ++i) {
        a[i] *= kOutputScale;
        b[i] *= kOutputScale;
    }
    double o0[kChainRun];
    double o1[kChainRun];
    outStage.process(a, b, o0, o1, n);
    for (int i = 0; i < n; ++i) {
        out0[i] = static_cast<float>(o0[i]);
        out1[i] = static_cast<float>(o1[i]);
    }
}
