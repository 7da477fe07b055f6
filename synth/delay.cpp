/*
 * Echoes one sample at a time: the line sample at the read index is the echo, and the write index
 * gets the input (through tone when it is on) plus the echo at feedback. Placement sets the
 * distance between the two indices, which is the echo time.
 */
#include "synth/delay.h"

#include <cmath>

CDelay::CDelay() : buffer(new double[kLength]()) {
    tone.frequency = std::pow(10.0, static_cast<double>(4.3f));
    tone.setType(0.125f);
}

CDelay::~CDelay() = default;

double CDelay::process(double x) {
    if (!enabled) return x;
    const double echo = at(readIndex);
    if (tone.enabled)
        buffer[writeIndex] = tone.process(x) + echo * feedback;
    else
        buffer[writeIndex] = echo * feedback + x;
    fill.wrote();
    const double result = echo * wet + x;
    if (++readIndex == length) readIndex = 0;
    if (++writeIndex == length) writeIndex = 0;
    return result;
}

namespace {

int clampOffset(double samples, int length) {
    const int offset = static_cast<int>(samples) % length;
    // Truncated and wrapped to the line; 0 or below becomes 1.
    return offset <= 0 ? 1 : offset;
}

}  // namespace

// 250 ms with spread 0 at 44,100 Hz gives 11,025 samples.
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
    writeIndex = (readIndex + offset) % length;
    fill.silence(writeIndex);
}
