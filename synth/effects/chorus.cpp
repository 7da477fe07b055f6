// CChorus's processing: the modulation sine, runs of one unit or of a stereo pair
// over the line, and placement of the base delay.
#include "synth/effects/chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CChorus::CChorus() : buffer(new double[kLength]()) {}

CChorus::~CChorus() = default;

double CChorus::process(double x) {
    double y;
    process(&x, &y, 1);
    return y;
}

void CChorus::process(const double* in, double* out, int n) {
    if (!enabled) {
        std::copy_n(in, n, out);
        return;
    }
    double m[kRun];
    for (int done = 0; done < n; done += kRun) {
        const int k = std::min(kRun, n - done);
        modulation(m, k);
        run(in + done, m, out + done, k);
    }
}

void CChorus::processPair(CChorus& u0, CChorus& u1, const double* in, double* out0, double* out1, int n) {
    // The units share nothing but their input, so each may run the whole
    // stretch on its own; where their modulation runs in step, one sine
    // serves both.
    if (!u0.enabled || !u1.enabled || !u0.modulatesLike(u1)) {
        u0.process(in, out0, n);
        u1.process(in, out1, n);
        return;
    }
    double m[kRun];
    for (int done = 0; done < n; done += kRun) {
        const int k = std::min(kRun, n - done);
        u0.modulation(m, k);
        u0.run(in + done, m, out0 + done, k);
        u1.run(in + done, m, out1 + done, k);
    }
    u1.phase = u0.phase;
    u1.periodRate = u0.periodRate;
    u1.periodSampleRate = u0.periodSampleRate;
    u1.period = u0.period;
}

bool CChorus::modulatesLike(const CChorus& other) const {
    return phase == other.phase && rate == other.rate && sampleRate == other.sampleRate && depth == other.depth;
}

void CChorus::modulation(double* m, int n) {
    if (rate != periodRate || sampleRate != periodSampleRate) {
        periodRate = rate;
        periodSampleRate = sampleRate;
        period = sampleRate / rate;
    }
    const double p = period;
    double ph = phase;
    for (int i = 0; i < n; ++i) {
        m[i] = std::sin(ph * (2.0 * std::numbers::pi) / p) * sampleRate * depth / 2000.0;
        ph += 1.0;
        if (ph > p) ph -= p;
    }
    phase = ph;
}

// Index arithmetic in 64 bits: the modulation is bounded by the line but the
// sum must not overflow on the way. Within a line's length either side a
// comparison wraps it.
int CChorus::wrap(int64_t i, int length) {
    if (i >= 0 && i < length) return static_cast<int>(i);
    if (i < 0 && i >= -length) return static_cast<int>(i + length);
    if (i >= length && i < 2 * static_cast<int64_t>(length)) return static_cast<int>(i - length);
    const int64_t w = i % length;
    return static_cast<int>(w < 0 ? w + length : w);
}

void CChorus::run(const double* in, const double* m, double* out, int n) {
    if (fill.full()) run<true>(in, m, out, n);
    else run<false>(in, m, out, n);
}

template <bool Full>
void CChorus::run(const double* in, const double* m, double* out, int n) {
    double* const line = buffer.get();
    const int len = length;
    const double wet = level;
    const double fb = feedback;
    int r = readIndex;
    int w = writeIndex;
    for (int i = 0; i < n; ++i) {
        const double x = in[i];
        const double f = std::floor(m[i]);
        const double frac = m[i] - f;
        const int64_t base = r + static_cast<int64_t>(f);
        const int k0 = wrap(base, len);
        const int k1 = wrap(base + 1, len);
        const double s = Full ? (1.0 - frac) * line[k0] + frac * line[k1] : (1.0 - frac) * at(k0) + frac * at(k1);
        out[i] = s * wet + (1.0 - wet) * x;
        line[w] = s * fb + x;
        if constexpr (!Full) fill.wrote();
        if (++r == len) r = 0;
        if (++w == len) w = 0;
    }
    readIndex = r;
    writeIndex = w;
}

int CChorus::placementOffset() const {
    const int offset = static_cast<int>((10.0 * spread + depth) * sampleRate / 1000.0) % length;
    return offset <= 0 ? 1 : offset;
}

int CChorus::writeDistance() const { return (writeIndex - readIndex + length) % length; }

void CChorus::place() {
    writeIndex = (readIndex + placementOffset()) % length;
    fill.silence(writeIndex);
}
