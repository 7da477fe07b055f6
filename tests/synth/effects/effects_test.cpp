// Chorus, delay, output stage and the block renderer's chain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "synth/effects/chorus.h"
#include "synth/effects/delay.h"
#include "synth/effects/out_stage.h"
#include "tests/synth/quorbel_probe.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DelayUnit, EchoesAtItsOffsetWithFeedbackAndFullDryLevel) {
    auto d = std::make_unique<CDelay>();
    d->enabled = true;
    d->tone.enabled = false;
    d->placeTime(10.0);  // 441 samples
    d->wet = 0.5;
    d->feedback = 0.5;
    std::vector<double> out;
    for (int i = 0; i < 1400; ++i) out.push_back(d->process(i == 0 ? 1.0 : 0.0));
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[441], 0.5);
    EXPECT_EQ(out[882], 0.25);
    EXPECT_EQ(out[1323], 0.125);
    for (int i : {1, 440, 442, 881, 883}) EXPECT_EQ(out[i], 0.0) << i;
}

TEST(DelayUnit, WetZeroPassesInputButKeepsFillingTheLine) {
    auto d = std::make_unique<CDelay>();
    d->enabled = true;
    d->tone.enabled = false;
    d->placeTime(1.0);  // 44 samples
    for (int i = 0; i < 44; ++i) EXPECT_EQ(d->process(0.1 * i), 0.1 * i);
    d->wet = 1.0;
    EXPECT_EQ(d->process(0.0), 0.0);  // the sample written at 0
    EXPECT_EQ(d->process(0.0), 0.1);
}

TEST(DelayUnit, PlacingSilencesWhatTheLineHeldAndEchoesWhatFollows) {
    auto d = std::make_unique<CDelay>();
    d->enabled = true;
    d->tone.enabled = false;
    d->wet = 1.0;
    d->feedback = 0.5;
    d->placeTime(1.0);
    for (int i = 0; i < 2000; ++i) d->process(1.0);
    d->placeTime(10.0);  // 441 samples
    // Twice round the whole line: the old samples never come back, and an
    // impulse echoes at 441 samples, then at half its level 441 later.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < CDelay::kLength - 1000; ++i) ASSERT_EQ(d->process(0.0), 0.0) << round << " " << i;
        EXPECT_EQ(d->process(1.0), 1.0);
        for (int i = 1; i < 1000; ++i) {
            const double expected = i == 441 ? 1.0 : i == 882 ? 0.5 : 0.0;
            ASSERT_EQ(d->process(0.0), expected) << round << " " << i;
        }
        for (int i = 0; i < 441; ++i) d->process(0.0);  // the last echo dies into the line
        d->placeTime(10.0);
        d->placeTime(20.0);
        d->placeTime(10.0);
    }
}

TEST(DelayUnit, FreshUnitFiltersThroughItsToneLowPass) {
    auto d = std::make_unique<CDelay>();
    EXPECT_TRUE(d->tone.enabled);
    EXPECT_EQ(d->tone.type, 1);
    EXPECT_EQ(d->tone.frequency, std::pow(10.0, static_cast<double>(4.3f)));
    EXPECT_EQ(d->writeIndex, 220500);
}

TEST(DelayUnit, ToneFiltersTheNewInputAndTheEchoesFeedBackUnfiltered) {
    auto d = std::make_unique<CDelay>();
    d->enabled = true;
    d->tone.frequency = 2000.0;
    d->tone.setType(0.125f);  // low-pass, Q 1
    d->placeTime(10.0);       // 441 samples
    d->wet = 0.75;
    d->feedback = 0.5;
    constexpr int kEcho = 441, kFrames = 5 * kEcho;

    // The low-pass's impulse response, the cookbook's coefficients at Q 1
    // divided by a0, summed in the filter's order.
    const double w0 = 2000.0 * 6.2831854820251465 / 44100.0;
    const double alpha = std::sin(w0) / 2.0, c = std::cos(w0);
    const double a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
    const double b0 = (1.0 - c) / 2.0, b1 = 1.0 - c, b2 = (1.0 - c) / 2.0;
    std::vector<double> h(kFrames);
    for (int n = 0; n < kFrames; ++n) {
        const double x = n == 0, x1 = n == 1, x2 = n == 2;
        const double y1 = n >= 1 ? h[n - 1] : 0.0, y2 = n >= 2 ? h[n - 2] : 0.0;
        h[n] = (b0 / a0) * x + (b1 / a0) * x1 + (b2 / a0) * x2 - (a1 / a0) * y1 - (a2 / a0) * y2;
    }
    // The line takes the filtered input plus what it gave back times the
    // feedback; the output is the dry input plus the line's echo at wet.
    std::vector<double> line(kFrames), expected(kFrames);
    for (int n = 0; n < kFrames; ++n) {
        const double echo = n >= kEcho ? line[n - kEcho] : 0.0;
        line[n] = h[n] + echo * d->feedback;
        expected[n] = echo * d->wet + (n == 0);
    }

    std::vector<double> out(kFrames);
    for (int n = 0; n < kFrames; ++n) out[n] = d->process(n == 0 ? 1.0 : 0.0);
    for (int n = 0; n < kEcho; ++n) ASSERT_EQ(out[n], n == 0 ? 1.0 : 0.0) << n;
    for (int n = kEcho; n < kFrames; ++n) ASSERT_NEAR(out[n], expected[n], 1e-12) << n;
    // Each echo starts at its time with the filter's first sample, at half
    // the level of the one before (the response has long died by then).
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(out[k * kEcho], 0.75 * std::pow(0.5, k - 1) * h[0], 1e-12) << k;
}

TEST(ChorusUnit, RampComesBackAtTheBaseDelayPlusTheSineSwing) {
    auto c = std::make_unique<CChorus>();
    c->enabled = true;
    c->level = 1.0;
    c->feedback = 0.0;
    c->rate = 5.0;  // period 8,820 samples
    const double amplitude = 44100.0 * 10.0 / 2000.0;
    for (int k = 0; k < 20000; ++k) {
        const double out = c->process(k);
        if (k < 1000) continue;
        const double m = std::sin(k * 2.0 * M_PI / 8820.0) * amplitude;
        ASSERT_NEAR(out, k - 441 + m, 1e-6) << k;
    }
}

TEST(ChorusUnit, PlacementSetsTheBaseDelayAndSilencesTheLine) {
    auto c = std::make_unique<CChorus>();
    c->enabled = true;
    for (int k = 0; k < 1000; ++k) c->process(1.0);
    c->depth = 127.0;
    c->spread = 0.5;
    c->place();
    EXPECT_EQ(c->writeDistance(), static_cast<int>((5.0 + 127.0) * 44.1));
    for (int k = 0; k < c->length; ++k) ASSERT_EQ(c->at(k), 0.0);
}

struct OutStageCase {
    const char* name;
    std::vector<double> in;
    std::vector<double> expected;
};

TEST(OutStage, GainRampsAndCeiling) {
    COutStage s;
    double o0, o1;
    s.enabled = false;
    s.process(1.5, -2.0, &o0, &o1);
    EXPECT_EQ(o0, -2.0);  // b goes to out0, unlimited
    EXPECT_EQ(o1, 1.5);

    COutStage quiet;
    for (double x : {0.5, 0.25, -0.9, 0.0}) {
        quiet.process(x, x, &o0, &o1);
        EXPECT_EQ(o0, x);
        EXPECT_EQ(o1, x);
    }

    COutStage loud;
    loud.process(1.8, 1.8, &o0, &o1);
    EXPECT_EQ(o0, 1.0);
    EXPECT_NEAR(loud.gain, 1.8 / 1.35, 1e-15);
    const double g = loud.gain;
    std::vector<double> out;
    for (int k = 1; k < 500; ++k) {
        loud.process(0.3, 0.3, &o0, &o1);
        out.push_back(o0);
    }
    EXPECT_NEAR(out[0], 0.4, 1e-12);  // frame 1: the attack factor
    for (int k = 2; k <= 442; ++k) {
        const double c = 443 - k;
        ASSERT_NEAR(out[k - 1], 0.3 * ((1.0 - c / 441.0) * (1.0 - g) + g), 1e-12) << k;
    }
    EXPECT_EQ(out[442], 0.3);
    EXPECT_EQ(loud.gain, 1.0);
}

TEST(OutStage, NeverLeavesCeilingAndTurnsNonFiniteIntoSilence) {
    COutStage s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wild(-1e6, 1e6);
    double o0, o1;
    for (int k = 0; k < 20000; ++k) {
        s.process(wild(rng), wild(rng) * (k % 3 == 0 ? 1e-6 : 1.0), &o0, &o1);
        ASSERT_LE(std::fabs(o0), 1.0);
        ASSERT_LE(std::fabs(o1), 1.0);
    }
    for (bool enabled : {true, false}) {
        COutStage t;
        t.enabled = enabled;
        for (double bad : {kNaN, kInf, -kInf}) {
            t.process(bad, 0.5, &o0, &o1);
            EXPECT_EQ(o1, 0.0);
            EXPECT_EQ(o0, 0.5);
            t.process(0.2, 0.2, &o0, &o1);
            EXPECT_TRUE(std::isfinite(o0) && std::isfinite(o1));
        }
    }
}

// An instance with its filters and effects as a test sets them; the chain
// is driven with impulses of output level 0.5.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        p = std::make_unique<QuorbelProbe>();
        p->set(kGlobalFilterType, 0.0f);  // global filter off
        p->set(kDelayTone, 0.0f);  // delay tone off
    }
    QuorbelProbe::Output impulse(int frames) { return p->render(frames, {150.0}); }
    std::unique_ptr<QuorbelProbe> p;
};

TEST_F(ChainTest, QuietSumReachesBothOutputsDividedBy300) {
    const auto o = p->render(4, {30.0, -60.0, 3.0, 0.0});
    const std::vector<float> expected = {0.1f, -0.2f, 0.01f, 0.0f};
    EXPECT_EQ(o.out0, expected);
    EXPECT_EQ(o.out1, expected);
}

struct StereoDelayCase {
    float spread, time;
    int unit0, unit1;  // echo frame on out1 (unit 0) and out0 (unit 1)
};

TEST_F(ChainTest, StereoDelayEchoesWhereTimeAndSpreadSay) {
    // The spread adds 10 x (s - 0.5) ms to unit 1 when it leans there, and
    // 11 x (0.5 - s) ms to unit 0 when it leans the other way; the time
    // reads back as set.
    const StereoDelayCase cases[] = {
        {0.50f, 0.50f, 22027, 22027}, {0.25f, 0.50f, 22149, 22027}, {0.75f, 0.50f, 22027, 22138},
        {1.00f, 1.00f, 44055, 44276}, {0.00f, 1.00f, 44298, 44055}, {0.00f, 0.00f, 242, 1},
        {0.50f, 0.01f, 440, 440},
    };
    for (const auto& c : cases) {
        p->set(kDelayType, 1.0f);
        p->set(kDelayWet, 1.0f);
        p->set(kDelaySpread, c.spread);
        p->set(kDelayTime, c.time);
        const auto o = impulse(44300);
        EXPECT_EQ(firstNonZero(o.out1, 1), c.unit0) << c.spread << " " << c.time;
        EXPECT_EQ(firstNonZero(o.out0, 1), c.unit1) << c.spread << " " << c.time;
        EXPECT_EQ(o.out0[c.unit1], 0.5f);
        EXPECT_EQ(p->getParameter(kDelayTime), c.time);
    }
}

TEST_F(ChainTest, StereoDelaySavedAndRestoredKeepsItsTimeAndEchoes) {
    // Saving reads the parameters back; restoring sets them in index order.
    p->set(kDelayType, 1.0f);
    p->set(kDelaySpread, 0.25f);
    p->set(kDelayTime, 0.5f);
    for (int round = 0; round < 5; ++round) {
        const float type = p->getParameter(kDelayType), time = p->getParameter(kDelayTime),
                    spread = p->getParameter(kDelaySpread);
        EXPECT_EQ(time, 0.5f) << round;
        p->set(kDelayType, type);
        p->set(kDelayTime, time);
        p->set(kDelaySpread, spread);
        EXPECT_EQ(p->delay[0].writeDistance(), 22149) << round;
        EXPECT_EQ(p->delay[1].writeDistance(), 22027) << round;
    }
    // A later spread leaves the time as set.
    p->set(kDelaySpread, 0.0f);
    EXPECT_EQ(p->getParameter(kDelayTime), 0.5f);
}

TEST_F(ChainTest, DelayTimeReadsBackAsSetWhenTheTypeChanges) {
    p->set(kDelayType, 1.0f);
    p->set(kDelaySpread, 0.0f);
    p->set(kDelayTime, 0.5f);  // unit 0 holds 0.5 ms more
    for (float type : {0.0f, 1.0f}) {
        p->set(kDelayType, type);
        EXPECT_EQ(p->getParameter(kDelayTime), 0.5f) << type;
    }
    // Set in mono, the time stays what unit 0 holds after a switch to stereo.
    p->set(kDelayType, 0.5f);
    p->set(kDelayTime, 0.3f);
    p->set(kDelayType, 1.0f);
    EXPECT_EQ(p->getParameter(kDelayTime), 0.3f);
    EXPECT_EQ(p->delay[0].writeDistance(), 13238);  // 299.7 ms and unit 0's spread of 0.5
}

TEST_F(ChainTest, MonoDelayRunsOneUnitTwicePerFrame) {
    struct Case {
        float time;
        int offset;  // in unit samples
    };
    for (const Case c : {Case{0.01f, 440}, Case{0.5f, 22027}}) {
        p->set(kDelayType, 0.5f);
        p->set(kDelayWet, 1.0f);
        p->set(kDelayTime, c.time);
        EXPECT_EQ(p->delay[0].writeDistance(), c.offset);
        EXPECT_EQ(p->delay[1].writeDistance(), 220500);
        const auto o = impulse(c.offset);
        // Calls alternate out1, out0; an echo lands offset calls later, so an
        // odd offset crosses over to the other output.
        const int q = c.offset / 2;
        EXPECT_EQ(firstNonZero(o.out0, 1), q);
        EXPECT_EQ(firstNonZero(o.out1, 1), c.offset % 2 ? q + 1 : q);
    }
}

TEST_F(ChainTest, DelayTimeIsIgnoredWhileTheDelayIsOff) {
    p->set(kDelayType, 0.5f);
    p->set(kDelayTime, 0.5f);
    p->set(kDelayType, 0.0f);
    p->set(kDelayTime, 0.9f);
    EXPECT_EQ(p->getParameter(kDelayTime), 0.5f);
    EXPECT_EQ(p->delay[0].writeDistance(), 22027);
}

TEST_F(ChainTest, StereoChorusTapsEachUnitOnItsOwnOutput) {
    p->set(kChorusType, 1.0f);
    p->set(kChorusDepth, 0.0f);
    p->set(kChorusFeedback, 0.0f);
    p->set(kChorusLevel, 1.0f);
    p->set(kChorusSpread, 1.0f);  // unit 1 gets 5 ms more
    const auto o = impulse(400);
    EXPECT_EQ(firstNonZero(o.out1, 0), 1);
    EXPECT_EQ(firstNonZero(o.out0, 0), 220);
    EXPECT_EQ(o.out0[220], 0.5f);
}

TEST_F(ChainTest, MonoChorusFeedsOneUnitBothPaths) {
    p->set(kChorusType, 0.5f);
    p->set(kChorusDepth, 0.0f);
    p->set(kChorusFeedback, 0.0f);
    p->set(kChorusLevel, 1.0f);
    p->set(kChorusSpread, 1.0f);  // stored only: the spread acts in stereo
    EXPECT_EQ(p->chorus[1].spread, 0.0);
    const auto o = impulse(4);
    // Offset 1: the B call of frame 0 reads what the A call wrote.
    EXPECT_EQ(o.out1, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(o.out0, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(ChainTest, PlacementWithANewValueCutsTheTail) {
    p->set(kDelayType, 1.0f);
    p->set(kDelayWet, 1.0f);
    p->set(kDelayTime, 0.01f);
    impulse(100);
    p->set(kDelayTime, 0.02f);
    const auto o = p->render(1000);
    EXPECT_EQ(firstNonZero(o.out0, 0), -1);
    EXPECT_EQ(firstNonZero(o.out1, 0), -1);
}

TEST_F(ChainTest, OutputStaysInRangeAndNonFiniteSamplesNeverStick) {
    p->set(kGlobalFilterType, 0.125f);  // low-pass
    p->set(kGlobalFilterFreq, 0.7f);
    p->set(kChorusType, 1.0f);
    p->set(kChorusDepth, 0.5f);
    p->set(kChorusFeedback, 1.0f);
    p->set(kChorusLevel, 0.5f);
    p->set(kDelayType, 1.0f);
    p->set(kDelayTime, 0.01f);
    p->set(kDelayFeedback, 1.0f);
    p->set(kDelayTone, 0.8f);
    p->set(kDelayWet, 1.0f);
    std::vector<double> signal;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> wild(-1e5, 1e5);
    for (int i = 0; i < 3000; ++i) signal.push_back(i % 500 == 7 ? kNaN : i % 500 == 9 ? -kInf : wild(rng));
    const auto o = p->render(6000, signal);
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(o.out0[i] >= -1.0f && o.out0[i] <= 1.0f) << i;
        ASSERT_TRUE(o.out1[i] >= -1.0f && o.out1[i] <= 1.0f) << i;
    }
    auto finiteLine = [](const double* line, int n) {
        for (int k = 0; k < n; ++k)
            if (!std::isfinite(line[k])) return false;
        return true;
    };
    for (int u = 0; u < 2; ++u) {
        EXPECT_TRUE(finiteLine(p->chorus[u].buffer.get(), p->chorus[u].length));
        EXPECT_TRUE(finiteLine(p->delay[u].buffer.get(), p->delay[u].length));
    }
    EXPECT_NE(p->render(10, {100.0}).out0[0], 0.0f);  // still sounding
}

TEST_F(ChainTest, GlobalCutoffFollowsFreqAndLf2) {
    EXPECT_EQ(p->globalFilter.frequency, 1000.0);
    p->render(1);
    EXPECT_NEAR(p->globalFilter.frequency, 158.489, 1e-3);
    p->set(kGlobalFilterFreq, 1.0f);
    p->render(1);
    EXPECT_NEAR(p->globalFilter.frequency, 19952.63, 1e-2);

    // LF2 at 7 Hz (P = 6,300), depth 1, around level 0.
    struct Case {
        float type;
        double g[4];  // at frames 1,575, 3,150, 4,725, 6,300
    };
    const Case cases[] = {
        {0.0f, {-1, 0, 1, 0}}, {0.5f, {-1, 0, 1, 0}}, {0.75f, {0.75, 0.5, 0.25, 0}}, {1.0f, {1, -1, -1, 1}},
    };
    for (const Case& c : cases) {
        QuorbelProbe q;
        q.set(kGlobalFilterFreq, 0.0f);
        q.set(kLfo2Switch, 1.0f);
        q.set(kLfo2Type, c.type);
        q.set(kLfo2Depth, 1.0f);
        q.set(kLfo2Rate, 0.875f);
        for (int k = 0; k < 4; ++k) {
            q.render(1575 - 1);
            q.render(1);
            const double level = (20.0 * std::log10(q.globalFilter.frequency) - 30.0) / 56.0;
            EXPECT_NEAR(4.0 * level - 1.0, c.g[k], 1e-5) << c.type << " " << k;
        }
    }
}

TEST_F(ChainTest, Lf2WithoutRateHoldsItsPhaseZero) {
    p->set(kLfo2Switch, 1.0f);
    p->set(kLfo2Depth, 1.0f);
    p->set(kLfo2Rate, 0.0f);
    for (float type : {0.0f, 0.5f, 0.75f, 1.0f}) {
        p->set(kLfo2Type, type);
        p->render(100);
        const double level = (20.0 * std::log10(p->globalFilter.frequency) - 30.0) / 56.0;
        EXPECT_NEAR(4.0 * level - 1.0, type >= 0.75f ? 1.0 : 0.0, 1e-5) << type;
    }
    p->lf2Counter = std::numeric_limits<int32_t>::max() - 5;
    p->set(kLfo2Rate, 1.0f);
    p->render(10);  // runs on past 2^31 samples
    EXPECT_GT(p->lf2Counter, std::numeric_limits<int32_t>::max());
}

}  // namespace
