// Role: the platform's millisecond tick count. Steady (never goes back, not
// moved by clock changes) and 64 bits wide, so it never wraps.
#pragma once

#include <chrono>
#include <cstdint>

inline uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
