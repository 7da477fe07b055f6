// Random: uniform draws from one Mersenne Twister seeded from the clock.
#include "platform/kit/random.h"

#include <chrono>
#include <random>

namespace kit {

int Random(int n) {
    static std::mt19937 engine(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (n < 1) return 0;
    return std::uniform_int_distribution<int>(0, n)(engine);
}

}  // namespace kit
