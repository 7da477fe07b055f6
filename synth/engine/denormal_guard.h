// Flush-to-zero and denormals-are-zero for the scope of one render, so that
// decaying tails never fall into slow subnormal arithmetic. The caller's
// floating-point mode is restored on exit.
#pragma once

#include <xmmintrin.h>

class DenormalGuard {
public:
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }
    ~DenormalGuard() { _mm_setcsr(saved); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned int saved;
};
