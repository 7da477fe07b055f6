// Notes through the loaded plug-in's processEvents and processReplacing:
// eight voices sound, the oldest is stolen, and release tails stay out of
// subnormal arithmetic. The voices are given their sounds field by field
// through the instance behind the effect record.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "synth/engine/engine_tables.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"
#include "tests/synth/voice_setup.h"

namespace {

using namespace voice_setup;

// The voices of the instance behind an effect record. The test does not link
// the plug-in object itself (the library holds it), so the cast is not
// checked against its type information.
__attribute__((no_sanitize("vptr"))) CFmVoice* voicesOf(AEffect* fx) {
    return static_cast<QuorbelVST*>(static_cast<AudioEffect*>(fx->object))->voices;
}

class PluginVoices : public ::testing::Test {
protected:
    void SetUp() override {
        HostRecorder::reset();
        buildEngineTables();
        ASSERT_TRUE(lib.loaded());
        fx = lib.open();
        ASSERT_NE(fx, nullptr);
        voices = voicesOf(fx);
        // One sine carrier per voice, released within a few milliseconds.
        OperatorSettings carrier = loud();
        carrier.rr = 12;
        const OperatorSettings ops[4] = {silent(), silent(), silent(), carrier};
        for (CFmVoice& v : std::span(voices, QuorbelVST::kNumVoices)) applyVoice(v, 7, 0, ops);
    }

    void TearDown() override { closePlugin(fx); }

    // Renders frames after queueing block's events; returns the left output.
    std::vector<float> process(MidiBlock& block, int frames) {
        fx->dispatcher(fx, effProcessEvents, 0, 0, block.events(), 0.0f);
        StereoBuffer out(frames);
        fx->processReplacing(fx, nullptr, out.data(), frames);
        EXPECT_EQ(out.left, out.right);
        return out.left;
    }

    static double peak(const std::vector<float>& s, size_t from, size_t to) {
        double p = 0.0;
        for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(static_cast<double>(s[i])));
        return p;
    }

    PluginLibrary lib{QUORBEL_SO_PATH};
    AEffect* fx = nullptr;
    CFmVoice* voices = nullptr;  // eight
};

TEST_F(PluginVoices, EightNotesSoundOnEightVoicesAndTheNinthStealsTheOldest) {
    MidiBlock chord;
    for (int i = 0; i < 8; ++i) chord.add(40 * i, 0x90, 48 + 3 * i, 100);
    const std::vector<float> out = process(chord, 441);
    EXPECT_GT(peak(out, 330, 441), 0.0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(voices[i].active, 1) << i;
        EXPECT_EQ(voices[i].key, 48 + 3 * i) << i;
        EXPECT_EQ(voices[i].age, 441 - 40 * i) << i;
    }
    // Each voice adds its own tone: eight voices peak higher than one.
    EXPECT_GT(peak(out, 300, 441), 2.0 * peak(out, 5, 40));

    MidiBlock steal;
    steal.add(0, 0x90, 90, 100);
    process(steal, 441);
    EXPECT_EQ(voices[0].key, 90);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(voices[i].key, 48 + 3 * i) << i;

    MidiBlock release;
    for (int i = 1; i < 8; ++i) release.add(0, 0x80, 48 + 3 * i, 100);
    release.add(0, 0x80, 90, 100);
    const std::vector<float> tail = process(release, 8820);
    EXPECT_GT(peak(tail, 0, 100), 0.0);
    EXPECT_EQ(peak(tail, 8000, 8820), 0.0);
    for (const CFmVoice& v : std::span(voices, QuorbelVST::kNumVoices)) EXPECT_EQ(v.active, 0);
}

TEST_F(PluginVoices, DecayingFilterStatesFlushToZero) {
    // Held notes whose envelopes end at once: the filters then run on
    // silence, and their states decay through the subnormal range.
    OperatorSettings ending = loud();
    ending.dr = 31;
    ending.sl = 1;
    ending.sr = 31;
    const OperatorSettings ops[4] = {silent(), silent(), silent(), ending};
    for (CFmVoice& v : std::span(voices, QuorbelVST::kNumVoices)) {
        applyVoice(v, 7, 0, ops);
        v.filterEnv.setFilterType(0.125f);
        v.filterEnv.amount = 0.0f;
    }
    voices[1].filterEnv.setFilterType(0.25f);  // the ladder too
    MidiBlock notes;
    notes.add(0, 0x90, 60, 100).add(0, 0x90, 67, 100);
    process(notes, 441);
    MidiBlock none;
    for (int block = 0; block < 200; ++block) process(none, 441);
    for (const CFmVoice& v : std::span(voices, QuorbelVST::kNumVoices)) {
        const CBiquad& f = v.filterEnv.filter;
        for (double s : {f.x1, f.x2, f.y1, f.y2, f.lastOutput, f.moogStage[0], f.moogStage[3]})
            EXPECT_NE(std::fpclassify(s), FP_SUBNORMAL);
    }
}

}  // namespace
