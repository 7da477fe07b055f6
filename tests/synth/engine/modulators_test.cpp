// The voice's modulators: chip LFO, vibrato LFO and filter envelope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "synth/engine/chip_lfo.h"
#include "synth/engine/flt_env.h"
#include "synth/engine/vib_lfo.h"
#include "tests/synth/voice_setup.h"

namespace {

using voice_setup::applyChipLfo;

// The last two arguments to applyChipLfo are set to 0 here. With them at 0, both outputs stay 0
// whatever the wave, rate and depths.
TEST(ChipLfo, ZeroSensitivityGivesNoModulationWhateverTheDepth) {
    CChipLfo lfo;
    applyChipLfo(lfo, CChipLfo::kSquare, 255, 127, 127, 0, 0);
    for (int i = 0; i < 5000; ++i) {
        lfo.advance();
        EXPECT_EQ(lfo.pmOut, 0);
        EXPECT_EQ(lfo.amOut, 0);
    }
}

// The outputs are already at their maxima before the first advance. After that, the phase
// modulation is +508 in the first half of each 256-step index span and -508 in the second, and the
// amplitude modulation follows the same pattern between 1016 and 0.
TEST(ChipLfo, SquareSwingsBetweenTheModulationMaxima) {
    CChipLfo lfo;
    applyChipLfo(lfo, CChipLfo::kSquare, 255, 127, 127, 7, 3);
    EXPECT_EQ(lfo.pmOut, 508);
    EXPECT_EQ(lfo.amOut, 1016);
    int lowest = 0;
    for (int i = 0; i < 5000; ++i) {
        lfo.advance();
        lowest = std::min(lowest, lfo.pmOut);
        EXPECT_TRUE((lfo.pmOut == 508 && lfo.amOut == 1016) || (lfo.pmOut == -508 && lfo.amOut == 0));
        EXPECT_EQ(lfo.pmOut > 0, (lfo.index & 255) < 128);
    }
    EXPECT_EQ(lowest, -508);
}

TEST(ChipLfo, TriangleMovesTwiceAsFarPerOverflowAsSaw) {
    for (int wave : {CChipLfo::kSaw, CChipLfo::kTriangle}) {
        CChipLfo lfo;
        applyChipLfo(lfo, wave, 255, 127, 127, 1, 1);  // overflow every 22 or 23 samples
        int overflows = 0;
        long moved = 0;
        for (int i = 0; i < 23 * 64; ++i) {
            const int before = lfo.index;
            const int counter = lfo.counter;
            lfo.advance();
            // The counter getting smaller marks an overflow. The index wraps at 512, so adding 512
            // before taking the remainder gives the forward distance moved.
            if (lfo.counter < counter) {
                ++overflows;
                moved += (lfo.index - before + 512) % 512;
            }
        }
        // 62 sixteenths of a step per overflow: 3.875 steps on average.
        EXPECT_NEAR(static_cast<double>(moved) / overflows, wave == CChipLfo::kSaw ? 3.875 : 7.75, 0.1);
    }
}

// All four tables have 512 entries. The saw's phase-modulation table climbs to 127 and jumps to
// -127 at 128. Both triangle tables have their turning points at the quarter marks.
TEST(ChipLfo, WaveTablesHaveTheirShapes) {
    CChipLfo lfo;
    struct Case { int i; int sawPm, sawAm, triPm, triAm; };
    const Case cases[] = {{0, 0, 0, 0, 0},       {127, 127, 127, 127, 127}, {128, -127, 128, 127, 128},
                          {255, 0, 255, 0, 255}, {256, 0, 0, 0, 255},       {383, 127, 127, -127, 128},
                          {384, -127, 128, -127, 127}, {511, 0, 255, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(lfo.sawPm[c.i], c.sawPm) << c.i;
        EXPECT_EQ(lfo.sawAm[c.i], c.sawAm) << c.i;
        EXPECT_EQ(lfo.triPm[c.i], c.triPm) << c.i;
        EXPECT_EQ(lfo.triAm[c.i], c.triAm) << c.i;
    }
}

// Depth is left at its default, which the tests below show gives a peak of 22.05.
std::vector<float> vibrato(int type, double rate, int samples, double delayMs = 0.0) {
    CVibLfo lfo;
    lfo.on = true;
    lfo.type = type;
    lfo.rate = rate;
    lfo.delayMs = delayMs;
    std::vector<float> out(samples);
    for (float& v : out) v = lfo.step();
    return out;
}

// A 500 ms delay at 44100 Hz is 22050 samples. Samples 1 to 22049 are 0 and sample 22050 already
// has the value 22.05. The message prints sample numbers counted from 1.
TEST(VibLfo, DelayHoldsTheVibratoUntilItsLastSample) {
    const std::vector<float> out = vibrato(3, 7.0, 22050, 500.0);
    for (int n = 0; n < 22049; ++n) ASSERT_EQ(out[n], 0.0f) << n + 1;
    EXPECT_FLOAT_EQ(out[22049], 22.05f);
}

TEST(VibLfo, EveryShapeSwingsByTheDepthAndSawTakesTwiceThePeriod) {
    // Rate 7 Hz: 6,300 samples a cycle.
    struct Case { int type; int period; };
    const Case cases[] = {{0, 6300}, {1, 6300}, {2, 12600}, {3, 6300}};
    for (const Case& c : cases) {
        // The period is 44100 / 7 = 6300 samples, and type 2 repeats only every 12600. Three
        // periods are rendered so that both extremes appear.
        const std::vector<float> out = vibrato(c.type, 7.0, 3 * c.period);
        EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 22.05, 0.01) << c.type;
        EXPECT_NEAR(*std::min_element(out.begin(), out.end()), -22.05, 0.01) << c.type;
        for (int n : {0, 1000, 2500}) EXPECT_NEAR(out[n], out[n + c.period], 1e-3) << c.type << " " << n;
        // The half-period sample must differ from the first one, which rules out a constant output
        // matching itself a period later.
        EXPECT_GT(std::fabs(out[c.period / 2] - out[0]), 0.01) << c.type;
    }
}

// A run of samples is the same as that many steps, truncated as the voice
// truncates them, whatever the shape, depth, rate, delay, run length, or
// how far into the count.
TEST(VibLfo, RunGivesExactlyWhatStepsGive) {
    struct Case {
        int type;
        double rate, depth, delayMs;
        int startCount;
    };
    const Case cases[] = {
        {1, 7.0, 1.0, 0.0, 0},        {1, 0.2, 748.0, 0.0, 0},     {1, 32.0, 0.05, 12.3, 0},
        {1, 6.4, 3.7, 0.0, 5000000},  {1, 13.0, 200.0, 40.0, 0},   {1, 3.0, 30.0, 0.0, 2147483647 - 1500},
        {1, 0.0, 5.0, 0.0, 100},      {0, 5.5, 12.0, 20.0, 0},     {0, 31.0, 748.0, 0.0, 123456},
        {2, 2.0, 40.0, 3.0, 0},       {2, 0.7, 1.0, 0.0, 999},     {3, 9.0, 100.0, 0.0, 0},
        {3, 0.3, 2.0, 11.0, 77},      {0, 0.0, 3.0, 0.0, 0},
        // A four-sample cycle whose peaks land where truncation turns.
        {1, 11025.0, (10.0 - 0x1p-21) * 2000.0 / 44100.0, 0.0, 0},
        {1, 11025.0, (7.0 - 0x1p-22) * 2000.0 / 44100.0, 0.0, 0},
    };
    const int runs[] = {1, 3, 64, 100, 7, 441, 2, 63, 65};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " rate " << c.rate << " depth " << c.depth);
        CVibLfo byRun;
        byRun.on = true;
        byRun.type = c.type;
        byRun.rate = c.rate;
        byRun.depth = c.depth;
        byRun.delayMs = c.delayMs;
        byRun.count = c.startCount;
        // byStep starts as a copy of byRun, so the only difference between them is run against
        // step. The count is compared after every run, including starting counts near INT_MAX.
        CVibLfo byStep = byRun;
        int sample = 0;
        for (int r = 0; sample < 6000; ++r) {
            const int n = runs[r % 9];
            std::vector<int> values(n);
            byRun.run(values.data(), n);
            // run must write the same integers that truncating each step's float gives.
            for (int i = 0; i < n; ++i, ++sample) ASSERT_EQ(values[i], static_cast<int>(byStep.step())) << sample;
            ASSERT_EQ(byRun.count, byStep.count);
        }
    }
}

// A rate of zero or close to zero must not produce infinities or NaNs. The bound of 22.06 sits
// just above the default peak of 22.05.
TEST(VibLfo, RateZeroOrTinyStaysFinite) {
    for (double rate : {0.0, 1e-9, 1e-300}) {
        for (int type = 0; type < 4; ++type) {
            for (float v : vibrato(type, rate, 1000)) {
                ASSERT_TRUE(std::isfinite(v)) << rate << " " << type;
                ASSERT_LE(std::fabs(v), 22.06f);
            }
        }
    }
}

class FltEnvTrajectory : public ::testing::Test {
protected:
    // Every test below checks levels step by step against these times. The attack ends after 100
    // steps, and the decay ends 200 steps later.
    void SetUp() override {
        env.attackTime = 100.0;
        env.decayTime = 200.0;
        env.sustainTime = 400.0;
        env.releaseTime = 300.0;
        env.sustainRatio = 0.25;
        env.targetLevel = 1.0;
        env.setFilterType(0.125f);
    }
    // Levels after each of n steps.
    std::vector<double> run(int n) {
        std::vector<double> levels(n);
        for (double& l : levels) {
            env.step();
            l = env.level;
        }
        return levels;
    }
    CFltEnv env;
};

// A negative amount starts at 0 and rises by 0.01 a step to 1 at step 100. It then decays by the
// sustain ratio to 0.75, and the release runs it down to 0. At the end the filter frequency sits
// at 10^1.5, about 31.6.
TEST_F(FltEnvTrajectory, NegativeAmountOpensClosesAndHolds) {
    env.amount = -0.5f;
    env.noteOn();
    EXPECT_EQ(env.level, 0.0);
    const std::vector<double> levels = run(1000);
    EXPECT_NEAR(levels[49], 0.5, 1e-9);
    EXPECT_NEAR(levels[99], 1.0, 1e-9);
    EXPECT_NEAR(levels[199], 1.0 - 0.125, 0.01);
    EXPECT_NEAR(levels[299], 0.75, 0.01);
    EXPECT_EQ(levels[999], 0.75);  // sustain setting 0 holds
    env.noteOff();
    const std::vector<double> release = run(400);
    EXPECT_NEAR(release[149], 0.375, 0.01);
    EXPECT_EQ(release[399], 0.0);
    EXPECT_NEAR(std::log10(env.filter.frequency) * 20.0, 30.0, 1e-4);
}

TEST_F(FltEnvTrajectory, PositiveAmountRunsUpsideDownAndSecondDecayReturnsToRest) {
    env.amount = 0.5f;
    env.targetLevel = 0.0;
    env.sustainValue = 1;
    env.noteOn();
    EXPECT_EQ(env.level, 1.0);
    const std::vector<double> levels = run(1200);
    EXPECT_NEAR(levels[99], 0.0, 1e-9);
    EXPECT_NEAR(levels[299], 0.25, 0.01);
    EXPECT_NEAR(levels[499], 0.25 + 200 * 0.75 / 400, 0.01);
    EXPECT_EQ(levels[1199], 1.0);
    EXPECT_EQ(env.stage, CFltEnv::kRest);
}

// With zero amount, a target level changed after noteOn has no effect. Every step keeps the level
// at 0.5.
TEST_F(FltEnvTrajectory, ZeroAmountLeavesTheLevelWhereItWas) {
    env.amount = 0.0f;
    env.noteOn();
    env.targetLevel = 0.9;
    const std::vector<double> levels = run(500);
    for (double l : levels) EXPECT_EQ(l, 0.5);
}

// The level must come out as 0 and a filter pass must stay finite. Together these show the 0/0 at
// noteOn does not reach the filter.
TEST_F(FltEnvTrajectory, NanSettingsCannotPoisonTheFilter) {
    env.amount = -0.5f;
    env.attackTime = 0.0;
    env.targetLevel = 0.0;
    env.noteOn();  // 0 / 0
    run(10);
    EXPECT_EQ(env.level, 0.0);
    EXPECT_TRUE(std::isfinite(env.filter.process(1.0)));
}

}  // namespace
