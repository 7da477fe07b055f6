// CFltEnv::run against the sample-by-sample form it stands for (step, then
// the voice filter on the sum / 65535), bit for bit: outputs and the state
// left behind, through every stage, stage changes inside a run, held levels,
// note-off, runs of many lengths, and voices sharing coefficients.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "synth/engine/coefficient_cache.h"
#include "synth/engine/flt_env.h"

namespace {

struct Case {
    const char* name;
    float type;  // setFilterType
    float amount;
    int sustainValue;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void configure(CFltEnv& env, const Case& c) {
    env.attackTime = 100.0;
    env.decayTime = 200.0;
    env.sustainTime = 300.0;
    env.releaseTime = 400.0;
    env.sustainRatio = 0.4;
    env.sustainValue = c.sustainValue;
    env.targetLevel = 0.45;
    env.amount = c.amount;
    env.filter.q = 3.0;
    env.filter.bandwidth = 1.5;
    env.filter.gainDb = 9.0;
    env.filter.moogResonance = 0.6;
    env.setFilterType(c.type);
}

// A voice sum of the size operators give.
double sum(int i) { return 3.0e6 * std::sin(i * 0.05) + 1.0e6 * std::sin(i * 0.31); }

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

void expectSameState(const CFltEnv& a, const CFltEnv& b) {
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(bits(a.level), bits(b.level));
    EXPECT_EQ(a.stage, b.stage);
    const CBiquad& f = a.filter;
    const CBiquad& g = b.filter;
    EXPECT_EQ(bits(f.frequency), bits(g.frequency));
    for (double CBiquad::*m : {&CBiquad::x1, &CBiquad::x2, &CBiquad::y1, &CBiquad::y2, &CBiquad::lastOutput,
                               &CBiquad::a0, &CBiquad::a1, &CBiquad::a2, &CBiquad::b0, &CBiquad::b1, &CBiquad::b2,
                               &CBiquad::moogK, &CBiquad::moogGain})
        EXPECT_EQ(bits(f.*m), bits(g.*m));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(bits(f.moogStage[s]), bits(g.moogStage[s]));
    const CBiquad::Coefficients c = f.coefficients();
    const CBiquad::Coefficients d = g.coefficients();
    for (double CBiquad::Coefficients::*m :
         {&CBiquad::Coefficients::nb0, &CBiquad::Coefficients::nb1, &CBiquad::Coefficients::nb2,
          &CBiquad::Coefficients::na1, &CBiquad::Coefficients::na2})
        EXPECT_EQ(bits(c.*m), bits(d.*m));
}

// Two voices struck together: run in runs of varied length, sharing one
// coefficient cache, against two voices stepped sample by sample on their
// own. Each note-off comes inside a run, the second voice's 50 samples
// after the first's, so that from there on their exponents part.
class FltEnvRun : public ::testing::TestWithParam<Case> {};

TEST_P(FltEnvRun, MatchesSampleBySampleStepAndProcess) {
    const Case& c = GetParam();
    CCoefficientCache shared;
    CFltEnv runs[2];
    CFltEnv steps[2];
    for (int v = 0; v < 2; ++v) {
        configure(runs[v], c);
        configure(steps[v], c);
        runs[v].sharedCoefficients = &shared;
    }
    const int lengths[] = {1, 7, 64, 300, 5, 64, 2, 129};
    const int total = 4000;
    const int noteOff = 2100;
    std::vector<double> byRun(total), byStep(total);
    for (int v = 0; v < 2; ++v) {
        runs[v].noteOn();
        steps[v].noteOn();
    }
    int done = 0;
    for (int k = 0; done < total; ++k) {
        const int n = std::min(lengths[k % 8], total - done);
        for (int v = 0; v < 2; ++v) {
            const int off = noteOff + 50 * v;
            const bool releases = done <= off && off < done + n;
            // Up to the note-off, then the rest of the run after it.
            const int first = releases ? off - done : n;
            std::vector<double> out(n), ref(n);
            for (int i = 0; i < n; ++i) out[i] = ref[i] = sum(done + i + 13 * v);
            runs[v].run(out.data(), first);
            for (int i = 0; i < first; ++i) {
                steps[v].step();
                ref[i] = steps[v].filter.process(ref[i] / 65535.0);
            }
            if (releases) {
                runs[v].noteOff();
                steps[v].noteOff();
                runs[v].run(out.data() + first, n - first);
                for (int i = first; i < n; ++i) {
                    steps[v].step();
                    ref[i] = steps[v].filter.process(ref[i] / 65535.0);
                }
            }
            for (int i = 0; i < n; ++i) ASSERT_EQ(bits(out[i]), bits(ref[i])) << "voice " << v << " sample " << done + i;
        }
        done += n;
    }
    for (int v = 0; v < 2; ++v) expectSameState(runs[v], steps[v]);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfMotion, FltEnvRun,
    ::testing::Values(Case{"OffClosing", 0.0f, 0.4f, 40}, Case{"LowPassClosing", 0.125f, 0.4f, 40},
                      Case{"LowPassOpeningHeld", 0.125f, -0.4f, 0}, Case{"LadderClosingHeld", 0.25f, 0.4f, 0},
                      Case{"LadderOpening", 0.25f, -0.4f, 40}, Case{"BandPassStill", 0.5f, 0.0f, 0},
                      Case{"HighShelfOpening", 0.875f, -0.3f, 40}, Case{"OffHeld", 0.0f, -0.4f, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A held level far into a note: the count stops at its limit in a run as it
// does sample by sample.
TEST(FltEnvRunCount, StopsAtItsLimitInAHeldStage) {
    CFltEnv run;
    CFltEnv step;
    for (CFltEnv* env : {&run, &step}) {
        configure(*env, {"", 0.125f, 0.4f, 0});
        env->noteOn();
        env->stage = CFltEnv::kSustain;
        env->count = INT_MAX - 10;
    }
    std::vector<double> out(64), ref(64);
    for (int i = 0; i < 64; ++i) out[i] = ref[i] = sum(i);
    run.run(out.data(), 64);
    for (double& x : ref) {
        step.step();
        x = step.filter.process(x / 65535.0);
    }
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bits(out[i]), bits(ref[i])) << i;
    EXPECT_EQ(run.count, INT_MAX);
    expectSameState(run, step);
}

}  // namespace
