// Role: the kit's microsecond clock. Steady: it never goes back and is not
// moved by changes of the wall clock; only differences of its readings mean
// anything.
#pragma once

#include <cstdint>

namespace kit {

// Microseconds since an arbitrary fixed point.
int64_t NowMicros();

}  // namespace kit
