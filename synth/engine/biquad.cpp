// CBiquad's coefficients: the cookbook sections, the ladder's curve and the
// normalisation, and type selection.
#include "synth/engine/biquad.h"

#include <array>
#include <cmath>

namespace {

// The ladder's feedback gain by 99 * moogK, indices -99..99 (stored from
// kMoogGainTable[0] for -99). The rows every eleventh index are the tuning;
// between them a smooth fitted curve carries the rows' residuals linearly.
constexpr double kMoogGainRows[19] = {
    0.999969, 0.898865, 0.812378, 0.737793, 0.673035, 0.616425, 0.566681, 0.522736, 0.483704, 0.448883,
    0.417664, 0.389618, 0.364319, 0.34137,  0.320557, 0.301575, 0.284241, 0.268341, 0.25375,
};

constexpr double moogCurve(int i) {
    const double k = i / 99.0;
    return 1.0 / (2.22782 + 1.47041 * k + 0.24264 * k * k);
}

constexpr std::array<double, 199> kMoogGainTable = [] {
    std::array<double, 199> table{};
    for (int n = 0; n < 199; ++n) {
        const int row = n / 11;
        const int within = n % 11;
        if (within == 0) {
            table[n] = kMoogGainRows[row];
            continue;
        }
        const int i0 = row * 11 - 99;
        const double r0 = kMoogGainRows[row] - moogCurve(i0);
        const double r1 = kMoogGainRows[row + 1] - moogCurve(i0 + 11);
        table[n] = moogCurve(n - 99) + ((11 - within) * r0 + within * r1) / 11.0;
    }
    return table;
}();

constexpr double kTwoPiFloat = 6.2831854820251465;   // 2 pi in single precision
constexpr double kLn2Float = 0.693147182464599609375;  // ln 2 in single precision

// The ladder's stage coefficient never goes below this. At -1 a stage holds
// its state for ever and below it grows, so a cutoff swept down under about
// 55 Hz would leave the filter stuck at a constant output; here any held
// state dies away within about a second.
constexpr double kLadderMinK = -0.999;

// A bandwidth of 0 would put the poles on the unit circle.
constexpr double kMinBandwidth = 0.01;

}  // namespace

void CBiquad::setType(float v) {
    if (!(v >= 0.0f)) v = 0.0f;
    else if (v > 1.0f) v = 1.0f;
    type = static_cast<int>(v * 8.0f);
    lastOutput = y1 = y2 = x1 = x2 = 0.0;
    for (double& s : moogStage) s = 0.0;
    moogGain = moogK = 0.0;
    enabled = true;
    if (type == kOff) enabled = false;
    else moog = type == kLadder;
    updateCoefficients();
}

void CBiquad::updateLadder() {
    const double fc = 2.0 * frequency / sampleRate;
    moogK = 3.2937 * fc - (0.69346 * fc * fc * fc + 0.59515 * fc * fc) - 1.0072;
    if (!(moogK >= kLadderMinK)) moogK = kLadderMinK;
    const double p = 99.0 * moogK;
    const double i = std::floor(p);
    const double r = p - i;
    const int n = static_cast<int>(i) + 99;
    moogGain = ((1.0 - r) * kMoogGainTable[n] + r * kMoogGainTable[n + 1]) * moogResonance;
}

void CBiquad::updateCoefficients() {
    if (type <= kOff || type > kPeaking) return;
    if (type == kLadder) return updateLadder();

    // Cutoffs at or beyond Nyquist, or at 0, would give a negative or NaN
    // alpha; the settings never reach them.
    double f = frequency;
    if (!(f >= 1.0)) f = 1.0;
    else if (f > 0.49 * sampleRate) f = 0.49 * sampleRate;
    const double qq = q > 0.0 ? q : 0.01;
    if (type >= kLowShelf && gainDb != shelfGainDb) {
        shelfGainDb = gainDb;
        shelfA = std::pow(10.0, gainDb / 40.0);
    }

    const double w0 = f * kTwoPiFloat / sampleRate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    auto alphaFromBandwidth = [&] {
        const double bw = bandwidth > kMinBandwidth ? bandwidth : kMinBandwidth;
        return sn * std::sinh(kLn2Float / 2.0 * bw * w0 / sn);
    };
    switch (type) {
    case kLowPass: {
        const double alphaQ = sn / (2.0 * qq);
        b0 = (1.0 - cs) / 2.0;
        b1 = 1.0 - cs;
        b2 = (1.0 - cs) / 2.0;
        a0 = 1.0 + alphaQ;
        a1 = -2.0 * cs;
        a2 = 1.0 - alphaQ;
        break;
    }
    case kHighPass: {
        const double alphaQ = sn / (2.0 * qq);
        b0 = (1.0 + cs) / 2.0;
        b1 = -(1.0 + cs);
        b2 = (1.0 + cs) / 2.0;
        a0 = 1.0 + alphaQ;
        a1 = -2.0 * cs;
        a2 = 1.0 - alphaQ;
        break;
    }
    case kBandPass: {
        const double alphaBw = alphaFromBandwidth();
        b0 = alphaBw;
        b1 = 0.0;
        b2 = -alphaBw;
        a0 = 1.0 + alphaBw;
        a1 = -2.0 * cs;
        a2 = 1.0 - alphaBw;
        break;
    }
    case kNotch: {
        const double alphaBw = alphaFromBandwidth();
        b0 = 1.0;
        b1 = -2.0 * cs;
        b2 = 1.0;
        a0 = 1.0 + alphaBw;
        a1 = -2.0 * cs;
        a2 = 1.0 - alphaBw;
        break;
    }
    case kLowShelf: {
        const double A = shelfA;
        const double shelf = std::sqrt(A) * sn / qq;
        b0 = A * ((A + 1.0) - (A - 1.0) * cs + shelf);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
        b2 = A * ((A + 1.0) - (A - 1.0) * cs - shelf);
        a0 = (A + 1.0) + (A - 1.0) * cs + shelf;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
        a2 = (A + 1.0) + (A - 1.0) * cs - shelf;
        break;
    }
    case kHighShelf: {
        const double A = shelfA;
        const double shelf = std::sqrt(A) * sn / qq;
        b0 = A * ((A + 1.0) + (A - 1.0) * cs + shelf);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
        b2 = A * ((A + 1.0) + (A - 1.0) * cs - shelf);
        a0 = (A + 1.0) - (A - 1.0) * cs + shelf;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
        a2 = (A + 1.0) - (A - 1.0) * cs - shelf;
        break;
    }
    case kPeaking: {
        const double alphaBw = alphaFromBandwidth();
        const double A = shelfA;
        b0 = 1.0 + alphaBw * A;
        b1 = -2.0 * cs;
        b2 = 1.0 - alphaBw * A;
        a0 = 1.0 + alphaBw / A;
        a1 = -2.0 * cs;
        a2 = 1.0 - alphaBw / A;
        break;
    }
    default:
        break;
    }
    normalise();
}

void CBiquad::normalise() {
    nb0 = b0 / a0;
    nb1 = b1 / a0;
    nb2 = b2 / a0;
    na1 = a1 / a0;
    na2 = a2 / a0;
}
