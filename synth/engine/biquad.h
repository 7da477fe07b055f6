// CBiquad: the plug-in's filter unit. Off (input passed through), one of
// seven second-order sections in the Audio EQ Cookbook's forms, or a
// four-pole resonant ladder low-pass.
//
// Owners write the settings (frequency, q, bandwidth, gainDb, moogResonance)
// and then call updateCoefficients; setType starts the unit afresh with
// cleared memory.
#pragma once

#include <cmath>

class CBiquad {
public:
    // Types, as setType(v) maps v * 8.
    static constexpr int kOff = 0;
    static constexpr int kLowPass = 1;
    static constexpr int kLadder = 2;
    static constexpr int kHighPass = 3;
    static constexpr int kBandPass = 4;  // constant 0 dB peak
    static constexpr int kNotch = 5;
    static constexpr int kLowShelf = 6;
    static constexpr int kHighShelf = 7;
    static constexpr int kPeaking = 8;

    // What updateCoefficients computes for the current type: the ladder's
    // stage coefficient and gain, or a section's coefficients.
    struct Coefficients {
        double a0, a1, a2, b0, b1, b2;
        double nb0, nb1, nb2, na1, na2;
        double moogK, moogGain;
    };
    Coefficients coefficients() const { return {a0, a1, a2, b0, b1, b2, nb0, nb1, nb2, na1, na2, moogK, moogGain}; }
    void setCoefficients(const Coefficients& c);

    // v is the normalised setting 0..1: type int(v * 8); below 0.125 is off.
    void setType(float v);
    void updateCoefficients();
    double process(double x);

    // The section's recurrence over a run of samples, its coefficients and
    // memory in locals: the samples are doubles too, so members would be
    // loaded again after every sample stored. Sample for sample what
    // process computes; load again after the coefficients change, store
    // once the run ends.
    class SectionRun {
    public:
        explicit SectionRun(const CBiquad& f) : x1(f.x1), x2(f.x2), y1(f.y1), y2(f.y2), lastOutput(f.lastOutput) {
            load(f);
        }
        void load(const CBiquad& f) { load(f.coefficients()); }
        void load(const Coefficients& c) {
            nb0 = c.nb0;
            nb1 = c.nb1;
            nb2 = c.nb2;
            na1 = c.na1;
            na2 = c.na2;
        }
        void store(CBiquad& f) const {
            f.x1 = x1;
            f.x2 = x2;
            f.y1 = y1;
            f.y2 = y2;
            f.lastOutput = lastOutput;
        }
        [[gnu::always_inline]] double operator()(double x) {
            const double y = nb0 * x + nb1 * x1 + nb2 * x2 - na1 * y1 - na2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            lastOutput = y;
            return y;
        }

    private:
        double nb0, nb1, nb2, na1, na2;
        double x1, x2, y1, y2, lastOutput;
    };

    // The same for the ladder.
    class LadderRun {
    public:
        explicit LadderRun(const CBiquad& f)
            : stage{f.moogStage[0], f.moogStage[1], f.moogStage[2], f.moogStage[3]}, lastOutput(f.lastOutput) {
            load(f);
        }
        void load(const CBiquad& f) {
            k = f.moogK;
            gain = f.moogGain;
        }
        void load(const Coefficients& c) {
            k = c.moogK;
            gain = c.moogGain;
        }
        void store(CBiquad& f) const {
            for (int i = 0; i < 4; ++i) f.moogStage[i] = stage[i];
            f.lastOutput = lastOutput;
        }
        [[gnu::always_inline]] double operator()(double x) {
            double u = (x / 100.0 - lastOutput) * 0.25;
            for (double& s : stage) {
                const double t = clip((u - s) * k + u);
                u = clip(s + t);
                s = t;
            }
            lastOutput = u * gain;
            return lastOutput * 100.0;
        }

    private:
        double k, gain;
        double stage[4];
        double lastOutput;
    };

    // Coefficients, unnormalised.
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double lastOutput = 0.0;  // in ladder mode the feedback term
    double y1 = 0.0, y2 = 0.0;
    double x1 = 0.0, x2 = 0.0;
    double moogStage[4] = {0.0, 0.0, 0.0, 0.0};
    double sampleRate = 44100.0;
    double frequency = 1000.0;  // Hz, cutoff or centre
    double q = 1.0;
    double bandwidth = 1.0;  // octaves
    double gainDb = 20.0;
    double moogResonance = 1.0;
    int type = kOff;
    bool enabled = false;
    bool moog = false;
    double moogGain = 0.0;
    double moogK = 0.0;

private:
    double processLadder(double x);
    static double clip(double v) { return (std::fabs(v + 0.95) - std::fabs(v - 0.95)) / 2.0; }
    void updateLadder();
    void normalise();

    // The coefficients divided by a0, as the filtering uses them.
    double nb0 = 1.0, nb1 = 0.0, nb2 = 0.0, na1 = 0.0, na2 = 0.0;
    // 10^(gainDb / 40) for the gainDb it was computed from.
    double shelfGainDb = 0.0;
    double shelfA = 1.0;
};

[[gnu::always_inline]] inline double CBiquad::processLadder(double x) {
    LadderRun r(*this);
    const double y = r(x);
    r.store(*this);
    return y;
}

[[gnu::always_inline]] inline double CBiquad::process(double x) {
    if (!enabled) return x;
    if (moog) return processLadder(x);
    SectionRun r(*this);
    const double y = r(x);
    r.store(*this);
    return y;
}

inline void CBiquad::setCoefficients(const Coefficients& c) {
    if (type == kLadder) {
        moogK = c.moogK;
        moogGain = c.moogGain;
        return;
    }
    a0 = c.a0;
    a1 = c.a1;
    a2 = c.a2;
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    nb0 = c.nb0;
    nb1 = c.nb1;
    nb2 = c.nb2;
    na1 = c.na1;
    na2 = c.na2;
}
