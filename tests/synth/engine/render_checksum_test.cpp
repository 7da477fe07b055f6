// Fixed renders of the engine, pinned bit for bit: any change to how the
// voices, LFOs, envelopes or filters compute (an optimisation, a reordered
// sum) must leave these sums unchanged.
#include <gtest/gtest.h>

#include <cstdint>

#include "synth/engine/engine_tables.h"
#include "synth/engine/fm_voice.h"
#include "tests/synth/voice_setup.h"

namespace {

using namespace voice_setup;

// A busy voice: modulated, fed back, with chip LFO and vibrato.
void setBusyVoice(CFmVoice& v, int algorithm) {
    // Each operator gets its own rates, levels and multiples, so a change in how any one operator
    // computes moves the sum.
    OperatorSettings ops[4];
    ops[0] = {31, 8, 3, 9, 4, 20, 1, 3, 13, 0, 0};
    ops[1] = {25, 12, 0, 7, 2, 10, 2, 1, 7, 1, 1};
    ops[2] = {28, 5, 6, 10, 6, 30, 3, 2, 93, 2, 2};
    ops[3] = {20, 9, 2, 12, 3, 0, 0, 0, 4, 3, 3};
    applyVoice(v, algorithm, 5, ops);
    // The wave argument, `algorithm % 3`, goes in the slot where the noise test passes
    // `CChipLfo::kNoise`. The next value rises by one per algorithm, so no two of the eight
    // renders share a chip LFO setting.
    applyChipLfo(v.chipLfo, algorithm % 3, 200 + algorithm, 90, 100, 6, 3);
    v.vibLfo.on = true;
    // The vibrato type cycles through 0 to 3 with the algorithm.
    v.vibLfo.type = algorithm % 4;
    v.vibLfo.delayMs = 20.0;
    v.vibLfo.depth = 3.0;
    v.vibLfo.rate = 5.5;
}

// Note on, held, note off, and the release, for every algorithm.
Checksum renderAlgorithms(float filterType, float amount) {
    // One checksum runs across all eight algorithms. The same voice is reused, so whatever the
    // previous algorithm's release leaves behind feeds the next note-on, and is pinned too.
    Checksum sum;
    CFmVoice v;
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        setBusyVoice(v, algorithm);
        v.filterEnv.setFilterType(filterType);
        v.filterEnv.amount = amount;
        v.filterEnv.targetLevel = 0.4;
        v.filterEnv.attackTime = 900.0;
        v.filterEnv.decayTime = 1500.0;
        v.filterEnv.sustainTime = 2500.0;
        v.filterEnv.releaseTime = 1200.0;
        // The filter envelope's sustainValue alternates: 0 for even algorithms, 1 for odd.
        v.filterEnv.sustainValue = algorithm % 2;
        v.filterEnv.filter.q = 2.5;
        v.filterEnv.filter.bandwidth = 1.5;
        v.filterEnv.filter.gainDb = 9.0;
        v.filterEnv.filter.moogResonance = 0.6;
        // The coefficients are recomputed only after q, bandwidth, gain and resonance are all set.
        v.filterEnv.filter.updateCoefficients();
        // Key and velocity step with the algorithm: algorithm 0 plays key 40 at velocity 70, and
        // algorithm 7 plays key 75 at velocity 119.
        v.noteOn(40 + 5 * algorithm, 70 + 7 * algorithm);
        // 6000 held samples, then 3000 of release: 9000 per algorithm, 72000 in the sum.
        for (int i = 0; i < 6000; ++i) sum.add(v.render());
        v.noteOff();
        for (int i = 0; i < 3000; ++i) sum.add(v.render());
    }
    return sum;
}

TEST(RenderChecksum, VoiceWithFilterOffIsPinned) {
    const Checksum sum = renderAlgorithms(0.0f, 0.3f);
    // The loudness check rules out a silent render, whose sum would also stay stable.
    EXPECT_GT(sum.loudest(), 1.0);
    EXPECT_EQ(sum.value(), 12935794471891885207ull);
}

TEST(RenderChecksum, VoiceThroughEveryFilterTypeIsPinned) {
    // Slot 0 is never read; the loop starts at type 1.
    const std::uint64_t expected[9] = {0,
                                       1393645218038615198ull,
                                       1126774997464754527ull,
                                       9622091234225346473ull,
                                       8021474092921359621ull,
                                       11044027629555066702ull,
                                       6889097454249176721ull,
                                       9803588953312718082ull,
                                       9564975338794221432ull};
    for (int type = 1; type <= 8; ++type) {
        // type / 8 spreads types 1 to 8 over 0.125 to 1.0, and odd types get a negative envelope
        // amount. For example, type 3 renders at 0.375 with -0.35.
        const Checksum sum = renderAlgorithms(type / 8.0f, type % 2 ? -0.35f : 0.25f);
        EXPECT_GT(sum.loudest(), 0.1) << "type " << type;
        EXPECT_EQ(sum.value(), expected[type]) << "type " << type;
    }
}

TEST(RenderChecksum, NoiseVoiceIsPinned) {
    // The noise seed is global, so it is reset here to make the noise sequence the same on every
    // run.
    gNoiseSeed.store(12345);
    CFmVoice v;
    // Only the second and fourth operators are loud.
    OperatorSettings ops[4] = {silent(), loud(1), silent(), loud()};
    applyVoice(v, 7, 0, ops);
    applyChipLfo(v.chipLfo, CChipLfo::kNoise, 255, 127, 127, 7, 3);
    v.ops[3].noiseEnabled = true;
    // Period and counter both start at 20 << 25, which is 671088640.
    v.ops[3].noisePeriod = v.ops[3].noiseCounter = 20 << 25;
    Checksum sum;
    v.noteOn(60, 100);
    // The note is never released; all 20000 samples are the held note.
    for (int i = 0; i < 20000; ++i) sum.add(v.render());
    EXPECT_GT(sum.loudest(), 1.0);
    EXPECT_EQ(sum.value(), 456059094299026233ull);
}

}  // namespace
