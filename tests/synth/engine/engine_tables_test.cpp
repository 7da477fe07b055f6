// The engine tables: stored rows and computed values at their anchors, built
// once per process, and the shared noise generator under concurrent use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "synth/engine/engine_tables.h"

namespace {

// The fixture calls buildEngineTables before every test, so each test sees filled tables whatever
// order the tests run in. The rebuild test below checks that building more than once changes
// nothing.
class EngineTables : public ::testing::Test {
protected:
    void SetUp() override { buildEngineTables(); }
};

// Each case reads the same index from both tables. The exp column halves every 64 steps down from
// 1024 (1024, 960 and 896 give 1024, 512 and 256) and reaches 0 below 384. The noise column is the
// index divided by 4, rounded down, until it drops to 0 at 16 and below. The negative index -3072
// must also read as 0.
TEST_F(EngineTables, AmplitudeTablesHitTheirAnchors) {
    struct Case { int index; int exp; int noise; };
    const Case cases[] = {
        {1024, 1024, 256}, {1023, 1012, 255}, {960, 512, 240}, {896, 256, 224}, {384, 1, 96},
        {383, 0, 95},      {17, 0, 4},        {16, 0, 0},      {0, 0, 0},       {-3072, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gExpTable[c.index], c.exp) << c.index;
        EXPECT_EQ(gNoiseAmpTable[c.index], c.noise) << c.index;
    }
}

// The tolerance of 1e-9 makes these exact checks, and the indices run from 0 to 1023. Wave 0 sits
// 0.5 above a sine of height 4096. Wave 1 holds 4096 through index 512 and -4096 from 513 on. Wave
// 2 starts at 4096 and ends at -4088. Wave 3 passes 0, 4096 and -4096 at the quarters and ends at
// -16.
TEST_F(EngineTables, WaveformsHitTheirAnchors) {
    struct Case { int wave; int k; double value; };
    const Case cases[] = {
        {0, 0, 0.5},     {0, 256, 4096.5}, {0, 768, -4095.5}, {1, 0, 4096},    {1, 512, 4096},
        {1, 513, -4096}, {1, 1023, -4096}, {2, 0, 4096},      {2, 1023, -4088}, {3, 0, 0},
        {3, 256, 4096},  {3, 768, -4096},  {3, 1023, -16},
    };
    for (const Case& c : cases) EXPECT_NEAR(gWaveTable[c.wave][c.k], c.value, 1e-9) << c.wave << " " << c.k;
}

TEST_F(EngineTables, PitchAndDetuneTablesAreExact) {
    // The index works out to 78 * 64 + 6, which is the keycode's row of 64 plus 6 fine steps.
    EXPECT_EQ(gPitchTable[69 * 64 + 9 * 64 + 6], 1339501);  // key 69 (keycode 78)
    EXPECT_EQ(gPitchTable[0], 14693);                      // 1299 >> 3
    EXPECT_EQ(gPitchTable[kPitchTableSize - 1], 30104671);  // 2593 << 7
    EXPECT_EQ(gDetune1Table[0], 0);
    EXPECT_EQ(gDetune1Table[2], 90);     // base 1
    // The detune table is read in rows of four, and this entry is the last one of row 31.
    EXPECT_EQ(gDetune1Table[31 * 4 + 3], 1995);  // base 22
    // Sustain levels step by 2 for the first 15 entries, but the last entry jumps to 62 instead of
    // 30.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(gSustainLevelTable[i], 2 * i);
    EXPECT_EQ(gSustainLevelTable[15], 62);
}

// kPitchBase is 12 rows of 64 steps and covers one doubling over 768 steps. For example, step 0
// stores 1299 against floor(1298.8) = 1298, which is inside the allowed error of 2. Every entry
// must be at least as large as the one before it.
TEST_F(EngineTables, PitchBaseKeepsItsTuningRowsAndFollowsTheCurve) {
    const int starts[12] = {1299, 1376, 1458, 1545, 1637, 1734, 1837, 1946, 2062, 2185, 2315, 2452};
    const int sixth[12] = {1305, 1383, 1465, 1553, 1645, 1743, 1846, 1956, 2073, 2196, 2326, 2463};
    for (int s = 0; s < 12; ++s) {
        EXPECT_EQ(kPitchBase[64 * s], starts[s]);
        EXPECT_EQ(kPitchBase[64 * s + 6], sixth[s]);
    }
    EXPECT_EQ(kPitchBase[767], 2593);
    for (int s = 0; s < kPitchSteps; ++s) {
        if (s > 0) {
            EXPECT_GE(kPitchBase[s], kPitchBase[s - 1]) << s;
        }
        EXPECT_LE(std::abs(kPitchBase[s] - static_cast<int>(std::floor(1298.8 * std::exp2(s / 768.0)))), 2) << s;
    }
}

// Each rate row pairs a tick mask with an increment. The masks shrink toward 0 by row 45. From
// there the increments rise, reaching 64 at row 60, and row 95 still gives 64.
TEST_F(EngineTables, RateRowsFollowTheirGroups) {
    struct Case { int row; int mask; int increment; };
    const Case cases[] = {{0, 4095, 8}, {1, 2047, 5}, {4, 2047, 8}, {32, 15, 8}, {41, 1, 5},
                          {45, 0, 5},   {48, 0, 8},   {49, 0, 10}, {59, 0, 56}, {60, 0, 64}, {95, 0, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(kEgRateTable[c.row].mask, c.mask) << c.row;
        EXPECT_EQ(kEgRateTable[c.row].increment, c.increment) << c.row;
    }
}

// The tables are already built by SetUp, so this compares one entry before and after four threads
// rebuild them at the same time. The threads are joined before the entry is read again.
TEST_F(EngineTables, BuildingAgainFromManyThreadsChangesNothing) {
    const int before = gPitchTable[5000];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(buildEngineTables);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(gPitchTable[5000], before);
}

// Every call to nextNoiseSeed applies the same step, x * 1566083941 + 1, so the result after 80000
// steps does not depend on how the threads interleave. The final seed equals the sequential result
// only if no step was lost or partly written.
TEST(NoiseSeed, ConcurrentStepsAreNeitherLostNorTorn) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    gNoiseSeed.store(7);
    std::uint32_t expected = 7;
    // Unsigned 32-bit arithmetic wraps modulo 2^32, as the shared seed does.
    for (int i = 0; i < kThreads * kSteps; ++i) expected = expected * 1566083941u + 1u;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kSteps; ++i) nextNoiseSeed();
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(gNoiseSeed.load(), expected);
}

}  // namespace
