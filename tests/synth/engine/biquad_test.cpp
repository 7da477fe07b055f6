// The filter unit: every type's response against the cookbook's analytic
// transfer function, type selection and memory, and the ladder's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "synth/engine/biquad.h"

namespace {

// Both the analytic and the measured gains assume this rate. measuredGain fits over exactly kRate
// samples, one second, so an integer frequency such as 1000 Hz or 0.45 × 44100 = 19845 Hz fills
// the window with whole periods.
constexpr double kRate = 44100.0;

// type is an index from 0 to 8, which makeFilter turns into the setting type / 8. For example, 4
// becomes 0.5, which setType maps back to type 4.
struct Settings {
    int type;
    double frequency, q, bandwidth, gainDb;
};

// All fields are set before setType. The coefficient test reads a0 to b2 straight after this, with
// no updateCoefficients call.
CBiquad makeFilter(const Settings& s) {
    CBiquad f;
    f.frequency = s.frequency;
    f.q = s.q;
    f.bandwidth = s.bandwidth;
    f.gainDb = s.gainDb;
    f.setType(s.type / 8.0f);
    return f;
}

// |H(e^jw)| of the cookbook section, computed here from the textbook forms.
double analyticGain(const Settings& s, double hz) {
    // Builds the textbook cookbook coefficients independently of CBiquad. A is 10^(gainDb/40), so
    // 12 dB gives A ≈ 1.995 and A² ≈ 3.98, which is the 12 dB peak. alphaQ serves the low-pass,
    // high-pass and shelves, while alphaBw takes the bandwidth in octaves for band-pass, notch and
    // peaking. Types 0 and 2 have no case here; the default branch is the peaking section, used
    // for type 8.
    const double w0 = 2.0 * std::numbers::pi * s.frequency / kRate;
    const double sn = std::sin(w0), cs = std::cos(w0);
    const double A = std::pow(10.0, s.gainDb / 40.0);
    const double alphaQ = sn / (2.0 * s.q);
    const double alphaBw = sn * std::sinh(std::numbers::ln2 / 2.0 * s.bandwidth * w0 / sn);
    const double shelf = 2.0 * std::sqrt(A) * alphaQ;
    double b[3], a[3];
    switch (s.type) {
    case 1: b[0] = (1 - cs) / 2; b[1] = 1 - cs; b[2] = (1 - cs) / 2; a[0] = 1 + alphaQ; a[1] = -2 * cs; a[2] = 1 - alphaQ; break;
    case 3: b[0] = (1 + cs) / 2; b[1] = -(1 + cs); b[2] = (1 + cs) / 2; a[0] = 1 + alphaQ; a[1] = -2 * cs; a[2] = 1 - alphaQ; break;
    case 4: b[0] = alphaBw; b[1] = 0; b[2] = -alphaBw; a[0] = 1 + alphaBw; a[1] = -2 * cs; a[2] = 1 - alphaBw; break;
    case 5: b[0] = 1; b[1] = -2 * cs; b[2] = 1; a[0] = 1 + alphaBw; a[1] = -2 * cs; a[2] = 1 - alphaBw; break;
    case 6:
        b[0] = A * ((A + 1) - (A - 1) * cs + shelf); b[1] = 2 * A * ((A - 1) - (A + 1) * cs);
        b[2] = A * ((A + 1) - (A - 1) * cs - shelf); a[0] = (A + 1) + (A - 1) * cs + shelf;
        a[1] = -2 * ((A - 1) + (A + 1) * cs); a[2] = (A + 1) + (A - 1) * cs - shelf;
        break;
    case 7:
        b[0] = A * ((A + 1) + (A - 1) * cs + shelf); b[1] = -2 * A * ((A - 1) + (A + 1) * cs);
        b[2] = A * ((A + 1) + (A - 1) * cs - shelf); a[0] = (A + 1) - (A - 1) * cs + shelf;
        a[1] = 2 * ((A - 1) - (A + 1) * cs); a[2] = (A + 1) - (A - 1) * cs - shelf;
        break;
    default:
        b[0] = 1 + alphaBw * A; b[1] = -2 * cs; b[2] = 1 - alphaBw * A; a[0] = 1 + alphaBw / A; a[1] = -2 * cs; a[2] = 1 - alphaBw / A;
        break;
    }
    // z1 stands for z^-1 = e^(-jω) on the unit circle, so the ratio of the two polynomials is H at
    // that frequency.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / kRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2));
}

// Steady-state gain of the filter for a cosine at hz (0 and Nyquist exactly),
// by a least-squares fit over whole periods after the transient.
double measuredGain(CBiquad f, double hz) {
    // The filter is taken by value, so each call starts from the caller's fresh filter. The first
    // 40000 samples let the transient die before anything is measured.
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    for (int n = 0; n < 40000; ++n) f.process(std::cos(w * n));
    double c = 0, s = 0, cc = 0, ss = 0, cs = 0;
    for (int n = 40000; n < 40000 + 44100; ++n) {
        const double y = f.process(std::cos(w * n));
        const double cn = std::cos(w * n), sn = std::sin(w * n);
        c += y * cn;
        s += y * sn;
        cc += cn * cn;
        ss += sn * sn;
        cs += cn * sn;
    }
    // At DC and at Nyquist, sin(wn) is zero or nearly so, and the normal equations become
    // singular. Only the cosine coefficient is kept, with fabs because a Nyquist response can come
    // out negated.
    if (ss < 1e-9) return std::fabs(c / cc);  // DC and Nyquist: no sine part
    // This solves the 2×2 normal equations for y ≈ p·cos + q·sin by Cramer's rule, and the gain is
    // the amplitude √(p² + q²).
    const double det = cc * ss - cs * cs;
    const double p = (c * ss - s * cs) / det, q = (s * cc - c * cs) / det;
    return std::hypot(p, q);
}

// Each setting is checked at DC, at its own frequency, at 0.45 of the rate and at Nyquist. The
// tolerance is relative once the expected gain exceeds 1, so large shelf and peak gains are held
// to the same precision.
TEST(Biquad, EveryTypeMatchesTheAnalyticResponse) {
    const Settings settings[] = {
        {1, 1000, 2, 1, 12},  {1, 5000, 0.7, 1, 12}, {3, 1000, 2, 1, 12},  {3, 200, 5, 1, 12},
        {4, 1000, 2, 1, 12},  {4, 3000, 1, 0.25, 0}, {4, 500, 1, 4, 0},    {5, 1000, 2, 1, 12},
        {5, 8000, 1, 0.5, 0}, {6, 1000, 2, 1, 12},   {6, 300, 0.8, 1, 25}, {7, 1000, 2, 1, 12},
        {7, 6000, 1, 1, 6},   {8, 1000, 2, 1, 12},   {8, 2500, 1, 2.5, 20},
    };
    for (const Settings& s : settings) {
        CBiquad f = makeFilter(s);
        for (double hz : {0.0, s.frequency, 0.45 * kRate, 0.5 * kRate}) {
            const double expected = analyticGain(s, hz);
            EXPECT_NEAR(measuredGain(f, hz), expected, 1e-5 * std::max(1.0, expected))
                << "type " << s.type << " at " << s.frequency << " Hz, measured at " << hz << " Hz";
        }
    }
}

// These are closed-form values at Q 2 and 12 dB. Low-pass and high-pass peak at Q = 2, the 0 dB
// band-pass at 1, and the notch reaches 0. A low shelf gives A² at DC and 1 at Nyquist, the high
// shelf the reverse, and the peaking section gives A² at its centre.
TEST(Biquad, GainsAtDcCentreAndNyquistAreTheCookbookInvariants) {
    const double A = std::pow(10.0, 12.0 / 40.0);
    struct Case { int type; double dc, centre, nyquist; };
    const Case cases[] = {{1, 1, 2, 0},     {3, 0, 2, 1}, {4, 0, 1, 0},     {5, 1, 0, 1},
                          {6, A * A, A, 1}, {7, 1, A, A * A}, {8, 1, A * A, 1}};
    for (const Case& c : cases) {
        const CBiquad f = makeFilter({c.type, 1000, 2, 1, 12});
        EXPECT_NEAR(measuredGain(f, 0), c.dc, 1e-4) << c.type;
        EXPECT_NEAR(measuredGain(f, 1000), c.centre, 1e-4) << c.type;
        EXPECT_NEAR(measuredGain(f, kRate / 2), c.nyquist, 1e-4) << c.type;
    }
}

// At Q 1, alpha is sin(w0)/2. The expected a0 is not 1, so the filter stores its coefficients
// without dividing by a0.
TEST(Biquad, LowPassCoefficientsAreTheCookbookOnes) {
    const CBiquad f = makeFilter({1, 1000, 1, 1, 0});
    const double w0 = 1000 * 6.2831854820251465 / 44100;
    EXPECT_DOUBLE_EQ(f.a0, 1 + std::sin(w0) / 2);
    EXPECT_DOUBLE_EQ(f.b0, (1 - std::cos(w0)) / 2);
    EXPECT_DOUBLE_EQ(f.b1, 1 - std::cos(w0));
    EXPECT_DOUBLE_EQ(f.b2, (1 - std::cos(w0)) / 2);
    EXPECT_DOUBLE_EQ(f.a1, -2 * std::cos(w0));
    EXPECT_DOUBLE_EQ(f.a2, 1 - std::sin(w0) / 2);
}

// The setting is scaled by 8 and limited to 0..8. So 0.124 gives 0, 0.125 gives 1, 7.0 clamps to
// 8, and -3 and NaN give 0. Type 0 leaves the filter disabled, and only type 2 sets moog, which is
// checked only for enabled cases.
TEST(Biquad, SetTypeMapsTheSettingAndClearsTheMemory) {
    struct Case { float v; int type; bool enabled; bool moog; };
    const Case cases[] = {{0.0f, 0, false, false},  {0.124f, 0, false, false}, {0.125f, 1, true, false},
                          {0.25f, 2, true, true},   {0.5f, 4, true, false},    {1.0f, 8, true, false},
                          {-3.0f, 0, false, false}, {7.0f, 8, true, false},    {NAN, 0, false, false}};
    for (const Case& c : cases) {
        CBiquad f;
        f.setType(c.v);
        EXPECT_EQ(f.type, c.type) << c.v;
        EXPECT_EQ(f.enabled, c.enabled) << c.v;
        if (c.enabled) {
            EXPECT_EQ(f.moog, c.moog) << c.v;
        }
    }

    // A default-constructed filter passes input through unchanged, down to tiny values.
    CBiquad off;
    for (double x : {0.3, -1e-30, 12345.678}) EXPECT_EQ(off.process(x), x);

    // After two inputs the state is non-zero. Recomputing the coefficients at the same frequency
    // keeps that state, so the output differs from the first one, while setType resets it and
    // reproduces the first output exactly.
    CBiquad f = makeFilter({1, 1000, 1, 1, 0});
    const double first = f.process(1.0);
    f.process(0.5);
    f.frequency = 1000;
    f.updateCoefficients();
    EXPECT_NE(f.process(1.0), first);  // the memory stays
    f.setType(0.125f);
    EXPECT_EQ(f.process(1.0), first);  // the memory is cleared
}

// level is the peak over the first 0.1 s. tail is overwritten on every sample, so it ends as the
// magnitude of the final sample. Only the band-pass, fed silence, must fall below 1e-6 of level;
// the notch and peaking sections, still driven, need only stay finite.
TEST(Biquad, ZeroBandwidthStillDecays) {
    for (int type : {4, 5, 8}) {
        CBiquad f = makeFilter({type, 1000, 1, 1, 12});
        const double w = 2.0 * std::numbers::pi * 1000 / kRate;
        double level = 0.0;
        for (int n = 0; n < 4410; ++n) level = std::max(level, std::fabs(f.process(std::sin(w * n))));
        f.bandwidth = 0.0;
        f.updateCoefficients();
        double tail = 0.0;
        for (int n = 0; n < 44100; ++n) tail = std::fabs(f.process(type == 4 ? 0.0 : std::sin(w * (n + 4410))));
        if (type == 4) {
            EXPECT_LT(tail, 1e-6 * level);
        }
        EXPECT_TRUE(std::isfinite(tail)) << type;
    }
}

// The cutoffs cover zero, negative, Nyquist, the full rate, huge and NaN. A repeating seven-sample
// pattern of 1 and -0.3 must leave output that is finite and below 1000.
TEST(Biquad, OutOfRangeFrequenciesGiveFiniteOutput) {
    for (int type = 1; type <= 8; ++type) {
        for (double hz : {0.0, -5.0, 22050.0, 44100.0, 1e9, std::nan("")}) {
            CBiquad f = makeFilter({type, hz, 1, 1, 12});
            double y = 0.0;
            for (int n = 0; n < 2000; ++n) y = f.process(n % 7 == 0 ? 1.0 : -0.3);
            EXPECT_TRUE(std::isfinite(y)) << type << " " << hz;
            EXPECT_LT(std::fabs(y), 1e3) << type << " " << hz;
        }
    }
}

// Setting 0.25 selects type 2, the ladder. The resonance is set first so that setType sees it.
CBiquad makeLadder(double hz, double resonance) {
    CBiquad f;
    f.frequency = hz;
    f.moogResonance = resonance;
    f.setType(0.25f);
    return f;
}

TEST(BiquadLadder, IsALowPassThatSaturatesAtItsGain) {
    CBiquad f = makeLadder(1000, 0.5);
    const double gain = f.moogGain;
    double peak = 0.0;
    for (int n = 0; n < 44100; ++n) peak = std::max(peak, std::fabs(f.process(1000.0 * (n % 50 < 25 ? 1 : -1))));
    EXPECT_LE(peak, 95.0 * gain + 1e-9);
    EXPECT_GT(peak, 90.0 * gain);
    CBiquad low = makeLadder(1000, 0.5), high = makeLadder(1000, 0.5);
    double lowPeak = 0.0, highPeak = 0.0;
    for (int n = 0; n < 44100; ++n) {
        const double l = low.process(10.0 * std::sin(2 * std::numbers::pi * 100 * n / kRate));
        const double h = high.process(10.0 * std::sin(2 * std::numbers::pi * 10000 * n / kRate));
        if (n < 4410) continue;  // past the onset
        lowPeak = std::max(lowPeak, std::fabs(l));
        highPeak = std::max(highPeak, std::fabs(h));
    }
    EXPECT_NEAR(lowPeak, 6.4, 0.3);
    EXPECT_LT(highPeak, 0.01);
}

// With no resonance, every output sample is exactly zero, even for a loud alternating input.
TEST(BiquadLadder, ZeroResonanceIsSilent) {
    CBiquad f = makeLadder(1000, 0.0);
    for (int n = 0; n < 1000; ++n) EXPECT_EQ(f.process(n % 2 ? 50.0 : -50.0), 0.0);
}

// Every cutoff it can be given, the resonance from 0 to 1: bounded for any
// input, and, below the self-oscillating top of the range, dies away once
// the input stops, even when the cutoff has been swept below the bottom of
// the range with signal in it.
TEST(BiquadLadder, StaysStableAtEveryCutoffAndResonance) {
    // Each filter is first primed at 1000 Hz with a loud 200 Hz sine, and then its cutoff jumps to
    // hz with signal still inside. A further 2000 samples of sine are followed by silence, and
    // tail is the peak over the final second. The tail must be below 1e-3 absolute up to resonance
    // 0.5, and within 1 % of the peak up to 0.8. At 1.0, only boundedness and finiteness are
    // required.
    for (double hz : {0.0, 10.0, 31.6, 40.0, 48.2, 60.0, 158.5, 1000.0, 5000.0, 19953.0, 22050.0, 30000.0, 1e9}) {
        for (double resonance : {0.0, 0.1, 0.5, 0.8, 1.0}) {
            CBiquad f = makeLadder(1000.0, resonance);
            for (int n = 0; n < 4000; ++n) f.process(1000.0 * std::sin(2 * std::numbers::pi * 200 * n / kRate));
            f.frequency = hz;
            f.updateCoefficients();
            double peak = 0.0, tail = 0.0;
            for (int n = 0; n < 4 * 44100; ++n) {
                const double y = f.process(n < 2000 ? 1000.0 * std::sin(2 * std::numbers::pi * 200 * n / kRate) : 0.0);
                ASSERT_TRUE(std::isfinite(y)) << hz << " " << resonance;
                peak = std::max(peak, std::fabs(y));
                if (n >= 3 * 44100) tail = std::max(tail, std::fabs(y));
            }
            EXPECT_LE(peak, 95.0 * f.moogGain + 1e-9) << hz << " " << resonance;
            if (resonance <= 0.5) {
                EXPECT_LT(tail, 1e-3) << hz << " " << resonance;
            } else if (resonance <= 0.8) {
                EXPECT_LT(tail, 0.01 * peak) << hz << " " << resonance;  // rings down slowly
            }
        }
    }
}

}  // namespace
