// The largest single allocation this test program allows (allocation_cap.cpp):
// four times a 2,048 x 2,048 picture of 32-bit pixels, and far beyond what
// any file these tests read can hold.
#pragma once

#include <cstddef>

constexpr std::size_t kAllocationCap = std::size_t{64} << 20;
