/*
 * Runs a modulated delay line one sample at a time: a sine moves the read position around the read
 * index, and the two line samples there are blended linearly. The blend is mixed with the dry
 * input at level and written back with the input at feedback. place puts the write index the base
 * delay ahead of the read index and silences the line, so indices not written since read as zero.
 */
#include "synth/chorus.h"

#include <cmath>
#include <cstdint>
#include <numbers>

CChorus::CChorus() : buffer(new double[kLength]()) {}

CChorus::~CChorus() = default;

double CChorus::process(double x) {
    if (!enabled) return x;
    if (rate != periodRate || sampleRate != periodSampleRate) {
        periodRate = rate;
        periodSampleRate = sampleRate;
        period = sampleRate / rate;
    }
    const double m = std::sin(phase * (2.0 * std::numbers::pi) / period) * sampleRate * depth / 2000.0;
    const double f = std::floor(m);
    // m = -3.25 gives f = -4 and r = 0.75, so the read takes a quarter of base and three quarters
    // of base + 1.
    const double r = m - f;
    // Index arithmetic in 64 bits: the modulation is bounded by the line but
    // the sum must not overflow on the way. Within a line's length either
    // side a comparison wraps it.
    auto wrap = [this](int64_t i) {
        if (i >= 0 && i < length) return static_cast<int>(i);
        if (i < 0 && i >= -length) return static_cast<int>(i + length);
        if (i >= length && i < 2 * static_cast<int64_t>(length)) return static_cast<int>(i - length);
        const int64_t w = i % length;
        return static_cast<int>(w < 0 ? w + length : w);
    };
    const int64_t base = readIndex + static_cast<int64_t>(f);
    const double s = (1.0 - r) * at(wrap(base)) + r * at(wrap(base + 1));
    const double result = s * level + (1.0 - level) * x;
    buffer[writeIndex] = s * feedback + x;
    fill.wrote();
    if (++readIndex == length) readIndex = 0;
    if (++writeIndex == length) writeIndex = 0;
    phase += 1.0;
    if (phase > period) phase -= period;
    return result;
}

int CChorus::placementOffset() const {
    // depth 10 and spread 0 at 44,100 Hz give 441 samples; a result of 0 or below becomes 1.
    const int offset = static_cast<int>((10.0 * spread + depth) * sampleRate / 1000.0) % length;
    return offset <= 0 ? 1 : offset;
}

int CChorus::writeDistance() const { return (writeIndex - readIndex + length) % length; }

void CChorus::place() {
    writeIndex = (readIndex + placementOffset()) % length;
    fill.silence(writeIndex);
}
