// CDelay: an echo on a 10-second line. The dry signal always passes at full
// level; the echo `time` (plus its stereo `spread`) behind it is added at
// `wet` and fed back at `feedback`. The `tone` low-pass filters what enters
// the line while it is switched on.
#pragma once

#include <memory>

#include "synth/engine/biquad.h"
#include "synth/effects/line_fill.h"

class CDelay {
public:
    static constexpr int kLength = 441000;  // 10 s at 44,100 Hz

    CDelay();
    ~CDelay();
    CDelay(const CDelay&) = delete;
    CDelay& operator=(const CDelay&) = delete;

    // One sample through the unit; the input itself when it is switched off.
    double process(double x);
    // n samples, in[i] to out[i], as n calls of process(in[i]) give them
    // (out may be in).
    void process(const double* in, double* out, int n);

    // The echo distance in samples, at least 1, that a time placement with t
    // and a spread placement with s would set.
    int timeOffset(double t) const;
    int spreadOffset(double s) const;
    // Distance from the read position forward to the write position.
    int writeDistance() const;
    // Set `time` or `spread`, move the write position to the new distance and
    // silence the line.
    void placeTime(double t);
    void placeSpread(double s);
    // The sample the line holds at index k.
    double at(int k) const { return fill.holds(k) ? buffer[k] : 0.0; }

    double sampleRate = 44100.0;
    bool enabled = false;
    double spread = 0.0;    // ms added to the echo distance (times 10 by the spread placement)
    double wet = 0.0;       // level of the echo added to the dry signal
    double feedback = 0.0;
    double time = 0.0;      // echo time in ms
    std::unique_ptr<double[]> buffer;
    int length = kLength;
    int readIndex = 0;
    int writeIndex = 220500;
    CBiquad tone;

private:
    void moveWriteIndex(int offset);
    // Full: the line holds every index, so reads need no check.
    template <bool Full>
    void run(const double* in, double* out, int n);

    CLineFill fill{kLength};
};
