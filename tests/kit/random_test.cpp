// The random numbers' range.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/random.h"

namespace {

TEST(RandomTest, DrawsCoverZeroToNInclusive) {
    for (int n : {1, 3, 10, 65}) {
        std::vector<int> seen(size_t(n) + 1, 0);
        // Each value is expected about 200 times, so a value never drawn points to a range that
        // misses it.
        for (int i = 0; i < 200 * (n + 1); ++i) {
            const int value = kit::Random(n);
            ASSERT_GE(value, 0) << n;
            ASSERT_LE(value, n) << n;
            ++seen[size_t(value)];
        }
        for (int v = 0; v <= n; ++v) EXPECT_GT(seen[size_t(v)], 0) << v << " of 0.." << n << " never drawn";
    }
    // n of 0 or below always gives 0.
    EXPECT_EQ(kit::Random(0), 0);
    EXPECT_EQ(kit::Random(-4), 0);
}

}  // namespace
