// CDelay's processing: runs over the line with the tone filter on what enters it,
// and the placement of its time and spread.
#include "synth/effects/delay.h"

#include <algorithm>
#include <cmath>

CDelay::CDelay() : buffer(new double[kLength]()) {
    tone.frequency = std::pow(10.0, static_cast<double>(4.3f));
    tone.setType(0.125f);
}

CDelay::~CDelay() = default;

double CDelay::process(double x) {
    // Goes through the block path with n = 1, so both paths give the same samples.
    double y;
    process(&x, &y, 1);
    return y;
}

void CDelay::process(const double* in, double* out, int n) {
    if (!enabled) {
        std::copy_n(in, n, out);
        return;
    }
    // Chosen once per block: nothing in a run silences the line, so a full line stays full for the
    // whole block.
    if (fill.full()) run<true>(in, out, n);
    else run<false>(in, out, n);
}

template <bool Full>
void CDelay::run(const double* in, double* out, int n) {
    double* const line = buffer.get();
    const int len = length;
    const double fb = feedback;
    const double level = wet;
    int r = readIndex;
    int w = writeIndex;
    // The tone filter's memory in a local copy for the stretch, where the
    // line's writes cannot touch it.
    CBiquad t = tone;
    for (int i = 0; i < n; ++i) {
        const double x = in[i];
        // Until the line is full, an index not written since the last silence reads as zero.
        const double echo = Full ? line[r] : at(r);
        if (t.enabled)
            line[w] = t.process(x) + echo * fb;
        else
            line[w] = echo * fb + x;
        // Counted right after each write, so a later read in the same block sees the sample.
        if constexpr (!Full) fill.wrote();
        out[i] = echo * level + x;
        if (++r == len) r = 0;
        if (++w == len) w = 0;
    }
    // The filter memory advanced by the block goes back into the unit, so the next block continues
    // from it.
    tone = t;
    readIndex = r;
    writeIndex = w;
}

namespace {

int clampOffset(double samples, int length) {
    const int offset = static_cast<int>(samples) % length;
    return offset <= 0 ? 1 : offset;
}

}  // namespace

int CDelay::timeOffset(double t) const { return clampOffset((t + spread) / 1000.0 * sampleRate, length); }

int CDelay::spreadOffset(double s) const {
    return clampOffset((10.0 * s + time) / 1000.0 * sampleRate, length);
}

int CDelay::writeDistance() const { return (writeIndex - readIndex + length) % length; }

void CDelay::placeTime(double t) {
    const int offset = timeOffset(t);
    time = t;
    moveWriteIndex(offset);
}

void CDelay::placeSpread(double s) {
    const int offset = spreadOffset(s);
    spread = s;
    moveWriteIndex(offset);
}

void CDelay::moveWriteIndex(int offset) {
    // Silencing from the new write index makes every old sample read as zero, so the first echo
    // after a placement is the input written there.
    writeIndex = (readIndex + offset) % length;
    fill.silence(writeIndex);
}
