// CChorus: a modulated delay line. The read position swings around a base
// delay of `depth` + 10 x `spread` milliseconds by a sine of `rate` Hz; the
// wet signal is blended with the dry one and fed back into the line.
#pragma once

#include <cstdint>
#include <memory>

#include "synth/effects/line_fill.h"

class CChorus {
public:
    static constexpr int kLength = 441000;  // 10 s at 44,100 Hz

    CChorus();
    ~CChorus();
    CChorus(const CChorus&) = delete;
    CChorus& operator=(const CChorus&) = delete;

    // One sample through the unit; the input itself when it is switched off.
    double process(double x);
    // n samples, in[i] to out[i], as n calls of process(in[i]) give them
    // (out may be in).
    void process(const double* in, double* out, int n);
    // Two units fed the same input, as u0.process(in[i]) and u1.process(in[i])
    // give them.
    static void processPair(CChorus& u0, CChorus& u1, const double* in, double* out0, double* out1, int n);

    // The base delay in samples for the current depth and spread, at least 1.
    int placementOffset() const;
    // Distance from the read position forward to the write position.
    int writeDistance() const;
    // Moves the write position to the base delay and silences the line.
    void place();
    // The sample the line holds at index k.
    double at(int k) const { return fill.holds(k) ? buffer[k] : 0.0; }

    double sampleRate = 44100.0;
    bool enabled = false;
    double spread = 0.0;    // extra base delay, tenths of the millisecond count
    double depth = 10.0;    // ms: swings +-depth/2 ms, and is part of the base delay
    double rate = 0.01;     // Hz of the sine modulation
    double feedback = 0.3;
    double level = 0.5;     // wet share of the result
    double phase = 0.0;     // samples into the modulation cycle
    std::unique_ptr<double[]> buffer;
    int length = kLength;
    int readIndex = 0;
    int writeIndex = 441;

private:
    // Samples at a time that the modulation is worked out ahead.
    static constexpr int kRun = 128;

    // The read position's offset from the read index for the next n samples,
    // advancing the phase.
    void modulation(double* m, int n);
    // Whether other's modulation runs in step with this one's: the same
    // offsets from the same phase on.
    bool modulatesLike(const CChorus& other) const;
    // n samples through the line with the offsets m; Full: the line holds
    // every index, so reads need no check.
    template <bool Full>
    void run(const double* in, const double* m, double* out, int n);
    void run(const double* in, const double* m, double* out, int n);
    static int wrap(int64_t i, int length);

    CLineFill fill{kLength};
    // Samples per modulation cycle for the rate and sample rate it was
    // computed from.
    double periodRate = -1.0;
    double periodSampleRate = -1.0;
    double period = 0.0;
};
