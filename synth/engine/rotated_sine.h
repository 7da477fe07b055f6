// Runs of scaled sines, sin(x0 + j * turn) * scale, rotated from an exact
// start sample by sample instead of calling sin for each. Each value comes
// with a bound on its distance from the exact one (the arguments' rounding,
// the rotation's drift, the libm results' own error, the scaling), so that
// a caller who rounds the values coarsely (to whole units, to single
// precision) can tell where the rounding could go either way and compute
// those samples exactly: then every value it keeps is the exact one.
#pragma once

#include <cmath>

// Calls emit(j, value, bound) for j = 0..count-1 and returns true; or, when
// the run is too short to gain anything or the bound would reach maxBound,
// emits nothing and returns false.
template <class Emit>
bool rotateSine(double x0, double turn, double scale, int count, double maxBound, Emit&& emit) {
    constexpr double kEps = 0x1p-52;
    const double reach = std::fabs(x0) + count * std::fabs(turn);
    const double sineError = 4.0 * (8.0 * kEps * reach + (count + 2) * (2e-15 + kEps * std::fabs(turn)) + 1e-15);
    const double valueError = sineError * std::fabs(scale) * 1.01;
    if (count < 4 || !(valueError < maxBound) || !(std::fabs(scale) < 1e6)) return false;
    const double turnSin = std::sin(turn);
    const double turnCos = std::cos(turn);
    double s = std::sin(x0);
    double c = std::cos(x0);
    for (int j = 0; j < count; ++j) {
        const double v = s * scale;
        emit(j, v, valueError + std::fabs(v) * 0x1p-49);
        const double next = s * turnCos + c * turnSin;
        c = c * turnCos - s * turnSin;
        s = next;
    }
    return true;
}
