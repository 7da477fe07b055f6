// The chain after the voices worked over runs of frames gives, bit for bit,
// what it gives one frame at a time, where every LF2 value is computed
// exactly: LF2 at slow and fast rates and every shape, the chorus and delay
// in mono and stereo, runs of every length up to the longest.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/synth/quorbel_probe.h"

namespace {

struct Setting {
    int index;
    float value;
};

struct Case {
    const char* name;
    std::vector<Setting> settings;
};

// A global low-pass swept by LF2, with the chorus and delay settings of a
// case on top.
void setUp(QuorbelProbe& q, const std::vector<Setting>& settings) {
    const Setting base[] = {{kGlobalFilterType, 0.125f}, {kGlobalFilterFreq, 0.3f}, {kGlobalFilterResonance, 0.6f},
                            {kLfo2Switch, 1.0f},         {kLfo2Type, 1 / 3.0f},     {kLfo2Depth, 1.0f},
                            {kLfo2Rate, 0.3f},           {kChorusFeedback, 0.4f},   {kChorusLevel, 0.5f},
                            {kDelayFeedback, 0.5f},      {kDelayWet, 0.6f}};
    for (const Setting& s : base) q.applyParameter(s.index, s.value);
    for (const Setting& s : settings) q.applyParameter(s.index, s.value);
}

// A busy signal in place of the voices: two detuned tones and a slow swell.
double signal(int i) { return 3e5 * std::sin(i * 0.031) + 2e5 * std::sin(i * 0.4373) * std::sin(i * 0.00021); }

TEST(ChainRuns, RunsMatchFrameByFrame) {
    const std::vector<Case> cases = {
        {"LF2 sine slowest", {{kLfo2Rate, 0.0005f}}},
        {"LF2 sine slow, shallow", {{kLfo2Rate, 0.01f}, {kLfo2Depth, 0.37f}}},
        {"LF2 sine fastest", {{kLfo2Rate, 1.0f}}},
        {"LF2 triangle", {{kLfo2Type, 0.0f}, {kLfo2Rate, 0.45f}}},
        {"LF2 saw", {{kLfo2Type, 2 / 3.0f}, {kLfo2Rate, 0.7f}}},
        {"LF2 square", {{kLfo2Type, 1.0f}, {kLfo2Rate, 0.9f}}},
        {"chorus stereo", {{kChorusType, 1.0f}, {kChorusSpread, 0.8f}}},
        {"chorus mono", {{kChorusType, 0.5f}}},
        {"delay stereo", {{kDelayType, 1.0f}, {kDelayTime, 0.01f}, {kDelaySpread, 0.3f}}},
        {"delay mono without tone", {{kDelayType, 0.5f}, {kDelayTime, 0.02f}, {kDelayTone, 0.0f}}},
        {"chorus and delay stereo, ladder",
         {{kChorusType, 1.0f}, {kDelayType, 1.0f}, {kDelayTime, 0.005f}, {kGlobalFilterType, 0.25f}}},
    };
    constexpr int kFrames = 60000;
    const int runs[] = {64, 3, 17, 1, 64, 40, 2, 64, 64, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuorbelProbe byFrame;
        QuorbelProbe byRun;
        setUp(byFrame, c.settings);
        setUp(byRun, c.settings);
        std::vector<float> frame0(kFrames), frame1(kFrames), run0(kFrames), run1(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            double x = signal(i);
            byFrame.renderFrame(x, &frame0[i], &frame1[i]);
        }
        double sums[QuorbelProbe::kChainRun];
        for (int done = 0, r = 0; done < kFrames; r = (r + 1) % 10) {
            const int n = std::min(runs[r], kFrames - done);
            for (int i = 0; i < n; ++i) sums[i] = signal(done + i);
            byRun.renderChain(sums, &run0[done], &run1[done], n);
            done += n;
        }
        int differing = 0;
        for (int i = 0; i < kFrames; ++i)
            differing += std::bit_cast<std::uint32_t>(frame0[i]) != std::bit_cast<std::uint32_t>(run0[i]) ||
                         std::bit_cast<std::uint32_t>(frame1[i]) != std::bit_cast<std::uint32_t>(run1[i]);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(byRun.globalFilter.y1, byFrame.globalFilter.y1);
        EXPECT_EQ(byRun.globalFilter.frequency, byFrame.globalFilter.frequency);
    }
}

}  // namespace
