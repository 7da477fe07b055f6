// CVibLfo: its triangle, saw and sine shapes, the delay after note-on, runs of
// vibrato values, and the share of them between voices.
#include "synth/engine/vib_lfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "synth/engine/rotated_sine.h"

namespace {

// Longest cycle in samples: a rate of 0 (or too slow to count) holds the
// wave at its start rather than dividing by zero.
constexpr double kMaxPeriod = 268435456.0;

}  // namespace

double CVibLfo::period() const {
    const double p = sampleRate / rate;
    if (!(p <= kMaxPeriod)) return kMaxPeriod;
    return p < 1.0 ? 1.0 : p;
}

float CVibLfo::triangle(int m, double period, double a) {
    if (m < period / 4) return static_cast<float>((4 * m / period) * -a);
    if (m > 3 * period / 4) return static_cast<float>(((4 * m - static_cast<int>(4 * period)) / period) * -a);
    return static_cast<float>(((4 * m - static_cast<int>(2 * period)) / period) * a);
}

float CVibLfo::saw(int m, double period, double a) {
    return static_cast<float>(((m - static_cast<int>(period)) / period) * -a);
}

float CVibLfo::square(int m, double period, double a) { return static_cast<float>(m < period / 2 ? a : -a); }

float CVibLfo::sine(int n, double d, double period) const {
    return static_cast<float>(std::sin((n - d) * (-2.0 * std::numbers::pi) / period) * sampleRate * depth / 2000.0);
}

float CVibLfo::step() {
    if (count < INT_MAX) ++count;
    const int n = count;
    const double delay = delayMs * 44.1;
    if (delay > n || !on) return 0.0f;
    const double p = period();
    const double a = 22.05 * depth;
    const int t = n - static_cast<int>(delay);
    switch (type) {
    case 0: return triangle(t % static_cast<int>(p), p, a);
    case 2: return saw(t % static_cast<int>(2 * p), p, a);
    case 3: return square(t % static_cast<int>(p), p, a);
    default: return sine(n, delay, p);
    }
}

bool CVibratoShare::holds(const CVibLfo& lfo, int n) const {
    return valid && startCount == lfo.count && frames == n && type == lfo.type && delayMs == lfo.delayMs &&
           depth == lfo.depth && rate == lfo.rate && sampleRate == lfo.sampleRate;
}

void CVibratoShare::keep(const CVibLfo& lfo, int start, const int* vibrato, int n) {
    valid = true;
    startCount = start;
    frames = n;
    type = lfo.type;
    delayMs = lfo.delayMs;
    depth = lfo.depth;
    rate = lfo.rate;
    sampleRate = lfo.sampleRate;
    endCount = lfo.count;
    std::copy_n(vibrato, n, values);
}

void CVibLfo::run(int* vibrato, int frames) {
    if (!on || !share || frames > CVibratoShare::kMaxFrames) return compute(vibrato, frames);
    if (share->holds(*this, frames)) {
        std::copy_n(share->values, frames, vibrato);
        count = share->endCount;
        return;
    }
    const int start = count;
    compute(vibrato, frames);
    share->keep(*this, start, vibrato, frames);
}

void CVibLfo::compute(int* vibrato, int frames) {
    if (!on) {
        count = count > INT_MAX - frames ? INT_MAX : count + frames;
        std::fill_n(vibrato, frames, 0);
        return;
    }
    // Near the end of the count, where it stops, sample by sample.
    if (count > INT_MAX - frames) {
        for (int i = 0; i < frames; ++i) vibrato[i] = static_cast<int>(step());
        return;
    }
    const double delay = delayMs * 44.1;
    int i = 0;
    for (; i < frames && delay > count + 1; ++i) {
        ++count;
        vibrato[i] = 0;
    }
    if (i == frames) return;
    const double p = period();
    const double a = 22.05 * depth;
    // The position in the cycle counts up by one a sample and wraps at the
    // cycle's length.
    auto shape = [&](int length, auto value) {
        int m = (count + 1 - static_cast<int>(delay)) % length;
        for (; i < frames; ++i) {
            ++count;
            vibrato[i] = static_cast<int>(value(m, p, a));
            if (++m == length) m = 0;
        }
    };
    switch (type) {
    case 0: return shape(static_cast<int>(p), [](int m, double q, double b) { return triangle(m, q, b); });
    case 2: return shape(static_cast<int>(2 * p), [](int m, double q, double b) { return saw(m, q, b); });
    case 3: return shape(static_cast<int>(p), [](int m, double q, double b) { return square(m, q, b); });
    default:
        return runSine(vibrato + i, frames - i, delay, p);
    }
}

// The sine rotated from an exact start, at most kStretch samples from each
// start; where truncation to whole units could go either way within a
// value's bound, the sample is computed exactly, so every value is the one
// step gives.
void CVibLfo::runSine(int* vibrato, int frames, double delay, double period) {
    constexpr int kStretch = 64;
    const double scale = sampleRate * depth / 2000.0;
    const double turn = (-2.0 * std::numbers::pi) / period;
    for (int i = 0; i < frames;) {
        const int length = std::min(kStretch, frames - i);
        const double x0 = (count + 1 - delay) * (-2.0 * std::numbers::pi) / period;
        const int start = count;
        const bool rotated = rotateSine(x0, turn, scale, length, 0.25, [&](int j, double v, double e) {
            const int low = static_cast<int>(static_cast<float>(v - e));
            const int high = static_cast<int>(static_cast<float>(v + e));
            vibrato[i + j] = low == high ? low : static_cast<int>(sine(start + j + 1, delay, period));
        });
        if (rotated) {
            count += length;
            i += length;
            continue;
        }
        for (int j = 0; j < length; ++j, ++i) vibrato[i] = static_cast<int>(sine(++count, delay, period));
    }
}
