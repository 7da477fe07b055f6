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
    const Setting base[] = {{63, 0.125f}, {64, 0.3f}, {65, 0.6f}, {85, 1.0f}, {86, 1 / 3.0f},
                            {87, 1.0f},   {88, 0.3f}, {71, 0.4f}, {72, 0.5f}, {76, 0.5f}, {78, 0.6f}};
    for (const Setting& s : base) q.applyParameter(s.index, s.value);
    for (const Setting& s : settings) q.applyParameter(s.index, s.value);
}

// A busy signal in place of the voices: two detuned tones and a slow swell.
double signal(int i) { return 3e5 * std::sin(i * 0.031) + 2e5 * std::sin(i * 0.4373) * std::sin(i * 0.00021); }

TEST(ChainRuns, RunsMatchFrameByFrame) {
    const std::vector<Case> cases = {
        {"LF2 sine slowest", {{88, 0.0005f}}},
        {"LF2 sine slow, shallow", {{88, 0.01f}, {87, 0.37f}}},
        {"LF2 sine fastest", {{88, 1.0f}}},
        {"LF2 triangle", {{86, 0.0f}, {88, 0.45f}}},
        {"LF2 saw", {{86, 2 / 3.0f}, {88, 0.7f}}},
        {"LF2 square", {{86, 1.0f}, {88, 0.9f}}},
        {"chorus stereo", {{68, 1.0f}, {73, 0.8f}}},
        {"chorus mono", {{68, 0.5f}}},
        {"delay stereo", {{74, 1.0f}, {75, 0.01f}, {79, 0.3f}}},
        {"delay mono without tone", {{74, 0.5f}, {75, 0.02f}, {77, 0.0f}}},
        {"chorus and delay stereo, ladder", {{68, 1.0f}, {74, 1.0f}, {75, 0.005f}, {63, 0.25f}}},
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
