/*
 * Computes a voice's vibrato one sample per call from a note-on counter. Output stays silent until
 * the delay has passed, then follows one of four shapes. The cycle length is sampleRate / rate
 * samples, clamped to between 1 and kMaxPeriod.
 */
#include "synth/vib_lfo.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Longest cycle in samples: a rate of 0 (or too slow to count) holds the
// wave at its start rather than dividing by zero.
constexpr double kMaxPeriod = 268435456.0;

}  // namespace

float CVibLfo::step() {
    // The counter stops at INT_MAX instead of wrapping. It advances even while the LFO is off or
    // still in its delay.
    if (count < INT_MAX) ++count;
    const int n = count;
    // The delay is converted at 44.1 samples per millisecond whatever sampleRate is. For example,
    // 10 ms gives 441 samples.
    const double delay = delayMs * 44.1;
    if (delay > n || !on) return 0.0f;
    double period = sampleRate / rate;
    // Rate 0 makes the period infinite, which is clamped to kMaxPeriod. A NaN period fails the
    // test and is clamped the same way.
    if (!(period <= kMaxPeriod)) period = kMaxPeriod;
    else if (period < 1.0) period = 1.0;
    const double a = 22.05 * depth;
    // t counts samples since the delay ended. With a 441-sample delay, t is 0 at n = 441.
    const int t = n - static_cast<int>(delay);
    switch (type) {
    case 0: {
        const int m = t % static_cast<int>(period);
        if (m < period / 4) return static_cast<float>((4 * m / period) * -a);
        if (m > 3 * period / 4) return static_cast<float>(((4 * m - static_cast<int>(4 * period)) / period) * -a);
        return static_cast<float>(((4 * m - static_cast<int>(2 * period)) / period) * a);
    }
    case 2: {
        const int m = t % static_cast<int>(2 * period);
        return static_cast<float>(((m - static_cast<int>(period)) / period) * -a);
    }
    case 3: {
        const int m = t % static_cast<int>(period);
        return static_cast<float>(m < period / 2 ? a : -a);
    }
    default:
        // The amplitude sampleRate * depth / 2000 equals a at 44100 Hz, where 44100 / 2000 =
        // 22.05.
        return static_cast<float>(std::sin((n - delay) * (-2.0 * std::numbers::pi) / period) * sampleRate * depth /
                                  2000.0);
    }
}
