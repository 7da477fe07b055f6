// The FM voice measured from its rendered samples: pitch, envelope timing,
// operator routing, lifecycle and level.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "synth/engine/fm_algorithm.h"
#include "synth/engine/fm_voice.h"
#include "tests/synth/voice_setup.h"

namespace {

using namespace voice_setup;

// Frequency of a rendered tone from its rising zero crossings.
double measuredFrequency(const std::vector<double>& samples) {
    // Rising zero crossings are timed to a fraction of a sample. The time from the first crossing
    // to the last spans one fewer period than there are crossings, so at least two crossings are
    // needed.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0 && samples[i] >= 0.0) {
            // This interpolates linearly between the two samples. For example, -1 followed by 3
            // puts the crossing a quarter of a sample after i - 1.
            const double t = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    return (crossings - 1) * 44100.0 / (last - first);
}

std::vector<double> renderNote(CFmVoice& v, int key, int velocity, int samples) {
    v.noteOn(key, velocity);
    std::vector<double> out(samples);
    for (double& s : out) s = v.render();
    return out;
}

// Algorithm 7 with only operator 4 loud gives a single carrier. The expected frequency is the
// phase increment times 44100 divided by 2^20. The increments used are those the operator pitch
// test expects for keys 69 and 60.
TEST(FmVoicePitch, OneCarrierSoundsAtThePitchOfTheTables) {
    struct Case { int key; int ml; double hz; };
    const Case cases[] = {
        {69, 0, 10464 * 44100.0 / 1048576},  // 440.085 Hz
        {69, 1, 20929 * 44100.0 / 1048576},  // 880.21 Hz
        {60, 0, 6224 * 44100.0 / 1048576},   // 261.76 Hz
    };
    for (const Case& c : cases) {
        CFmVoice v;
        const OperatorSettings ops[4] = {silent(), silent(), silent(), loud(0, c.ml)};
        applyVoice(v, 7, 0, ops);
        EXPECT_NEAR(measuredFrequency(renderNote(v, c.key, 127, 4 * 44100)), c.hz, 0.005) << c.key;
    }
    EXPECT_NEAR(10464 * 44100.0 / 1048576, 440.085, 0.001);
}

// The carrier's envelope amplitude read back from a square-wave voice.
int envelopeAt(double sample) { return static_cast<int>(std::lround(std::fabs(sample) * 65535.0 / 4096.0)); }

TEST(FmVoiceEnvelope, AttackDecayAndReleaseKeepTheEnvelopeClock) {
    // Key 60 with KS 0 scales rates by 2; AR 15, DR 15 and RR 7 all use the
    // row that steps one attenuation unit once in 16 envelope ticks, and the
    // envelope ticks every second sample: one unit per 32 samples, the first
    // on sample 15 of a fresh voice.
    CFmVoice v;
    OperatorSettings carrier = loud(1);
    carrier.ar = 15;
    carrier.dr = 15;
    carrier.sl = 1;  // 32 units below full level
    carrier.sr = 0;
    carrier.rr = 7;
    const OperatorSettings ops[4] = {silent(), silent(), silent(), carrier};
    applyVoice(v, 7, 0, ops);
    v.noteOn(60, 127);

    // Entry 0 is a placeholder, so the index of each rendered sample is its 1-based sample number.
    std::vector<int> envelope(1, 0);  // envelope[n]: sample n, counted from 1
    // The first step lands on sample 15 and 72 more follow at 32 samples apart, which completes 73
    // steps.
    const int attackEnd = 15 + 32 * 72;    // 73 attack steps
    const int decayEnd = attackEnd + 32 * 32;  // 32 decay steps
    const int released = decayEnd + 32 * 10;
    while (static_cast<int>(envelope.size()) <= released) envelope.push_back(envelopeAt(v.render()));
    EXPECT_LT(envelope[attackEnd - 1], 1024);
    EXPECT_EQ(envelope[attackEnd], 1024);
    EXPECT_GT(envelope[decayEnd - 1], 724);
    // After 32 decay steps the attenuation is 32, half of the 64 steps that halve the level. That
    // gives an amplitude of 1024 * 2^-0.5, about 724.
    EXPECT_EQ(envelope[decayEnd], 724);
    EXPECT_EQ(envelope[released], 724);  // SR 0 holds

    // The release raises attenuation from 32 by one unit a step; at 641 the
    // amplitude table gives 0 and the operator dies.
    v.noteOff();
    // Going from attenuation 32 to 641 takes 609 steps of 32 samples each.
    const int death = released + 32 * 609;
    while (static_cast<int>(envelope.size()) <= death + 1) envelope.push_back(envelopeAt(v.render()));
    // One step before death the attenuation is 640. That reads exp index 384, which gives 1.
    EXPECT_EQ(envelope[death - 1], 1);
    EXPECT_EQ(envelope[death], 0);
    EXPECT_EQ(v.active, 0);
}

// Operators that return 1, 10, 100 and 1000 and record their inputs.
struct FakeOperator {
    // The shared string records the order in which the operators are called. A modulation of -1
    // means outputModulated was never called for that operator.
    double value = 0.0;
    double modulation = -1.0;
    std::string* calls = nullptr;
    double outputWithFeedback(int) {
        *calls += std::to_string(static_cast<int>(value)) + " ";
        return value;
    }
    double outputModulated(double m, int am) {
        modulation = m;
        return outputWithFeedback(am);
    }
};

// withAlgorithm turns the runtime algorithm number into the template argument of the lambda, which
// then calls renderAlgorithmAs for that algorithm.
double renderAlgorithm(int algorithm, FakeOperator (&op)[4]) {
    return withAlgorithm(algorithm, [&]<int A>() { return renderAlgorithmAs<A>(op, 0); });
}

// Each row lists what operators 2 to 4 received as modulation, which operators count as carriers,
// and the summed output. For example, algorithm 1 feeds operator 3 with 1 + 10 = 11. Numbers 8 and
// -1 still call all four operators in order, but they sum to 0 while isCarrier marks all four as
// carriers.
TEST(FmAlgorithm, EachAlgorithmRoutesItsOperatorsAsDrawn) {
    struct Row { int algorithm; double mod2, mod3, mod4; const char* carriers; double sum; };
    const Row rows[] = {
        {0, 1, 10, 100, "0001", 1000},   {1, 0, 11, 100, "0001", 1000},  {2, 0, 10, 101, "0001", 1000},
        {3, 1, 0, 110, "0001", 1000},    {4, 1, 0, 100, "0101", 1010},   {5, 1, 1, 1, "0111", 1110},
        {6, 1, 0, 0, "0111", 1110},      {7, 0, 0, 0, "1111", 1111},     {8, 0, 0, 0, "1111", 0},
        {-1, 0, 0, 0, "1111", 0},
    };
    for (const Row& r : rows) {
        std::string calls;
        FakeOperator ops[4] = {{1, -1, &calls}, {10, -1, &calls}, {100, -1, &calls}, {1000, -1, &calls}};
        EXPECT_EQ(renderAlgorithm(r.algorithm, ops), r.sum) << r.algorithm;
        EXPECT_EQ(calls, "1 10 100 1000 ") << r.algorithm;
        EXPECT_EQ(ops[1].modulation, r.mod2) << r.algorithm;
        EXPECT_EQ(ops[2].modulation, r.mod3) << r.algorithm;
        EXPECT_EQ(ops[3].modulation, r.mod4) << r.algorithm;
        std::string carriers;
        for (int k = 0; k < 4; ++k) carriers += isCarrier(r.algorithm, k) ? '1' : '0';
        EXPECT_EQ(carriers, r.carriers) << r.algorithm;
    }
}

TEST(FmAlgorithm, OnlyCarriersAreHeardAlone) {
    const char* carriers[8] = {"0001", "0001", "0001", "0001", "0101", "0111", "0111", "1111"};
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        for (int solo = 0; solo < 4; ++solo) {
            CFmVoice v;
            OperatorSettings ops[4] = {silent(), silent(), silent(), silent()};
            ops[solo] = loud();
            applyVoice(v, algorithm, 0, ops);
            double peak = 0.0;
            for (double s : renderNote(v, 60, 127, 2000)) peak = std::max(peak, std::fabs(s));
            EXPECT_EQ(peak > 1.0, carriers[algorithm][solo] == '1') << algorithm << " operator " << solo + 1;
        }
    }
}

TEST(FmVoiceLevel, FourFullCarriersPeakAtAbout256) {
    CFmVoice v;
    const OperatorSettings ops[4] = {loud(), loud(), loud(), loud()};
    applyVoice(v, 7, 0, ops);
    double peak = 0.0;
    for (double s : renderNote(v, 45, 127, 5000)) peak = std::max(peak, std::fabs(s));
    // Four full carriers at amplitude 1024 times the sine's peak of 4096.5, divided by 65535, give
    // about 256.03.
    EXPECT_NEAR(peak, 4 * 1024 * 4096.5 / 65535, 0.01);
}

// The age grows with each render even while the voice is silent, and it stops at INT_MAX instead
// of wrapping.
TEST(FmVoiceLifecycle, IdleVoiceIsSilentWhileItsAgeGrows) {
    CFmVoice v;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(v.render(), 0.0);
    EXPECT_EQ(v.age, 100);
    v.age = INT_MAX - 1;
    v.render();
    v.render();
    EXPECT_EQ(v.age, INT_MAX);
}

// An active value of 2 follows noteOff. It must stay 2 while the slow operator 4 still sounds,
// even after operator 1 has died. The limit of one million samples keeps the loop finite.
TEST(FmVoiceLifecycle, ReleasedVoiceGoesIdleOnlyWhenAllOperatorsHaveDied) {
    CFmVoice v;
    OperatorSettings slow = loud();
    slow.rr = 2;
    OperatorSettings fast = loud();
    fast.rr = 15;
    const OperatorSettings ops[4] = {fast, fast, fast, slow};
    applyVoice(v, 7, 0, ops);
    renderNote(v, 60, 100, 500);
    v.noteOff();
    EXPECT_EQ(v.active, 2);
    int samples = 0;
    while (v.active != 0 && samples < 1000000) {
        v.render();
        ++samples;
        if (v.ops[0].keyState == 0 && v.ops[3].keyState != 0) {
            EXPECT_EQ(v.active, 2);
        }
    }
    EXPECT_GT(samples, 2000);
    EXPECT_EQ(v.active, 0);
}

// The carrier's envelope finishes while the key is still held. The voice then outputs 0 but stays
// active at 1.
TEST(FmVoiceLifecycle, HeldVoiceWhoseEnvelopesEndedStaysHeldAndSilent) {
    CFmVoice v;
    OperatorSettings ending = loud();
    ending.dr = 31;
    ending.sl = 3;
    ending.sr = 31;
    const OperatorSettings ops[4] = {silent(), silent(), silent(), ending};
    applyVoice(v, 7, 0, ops);
    renderNote(v, 60, 100, 20000);
    EXPECT_EQ(v.ops[3].egState, kEgDone);
    EXPECT_EQ(v.render(), 0.0);
    EXPECT_EQ(v.active, 1);
}

// A new noteOn must keep the attenuation the carrier has already reached and restart only the
// attack state.
TEST(FmVoiceLifecycle, RetriggerAttacksFromThePresentLevel) {
    CFmVoice v;
    OperatorSettings carrier = loud();
    carrier.ar = 10;
    const OperatorSettings ops[4] = {silent(), silent(), silent(), carrier};
    applyVoice(v, 7, 0, ops);
    renderNote(v, 60, 100, 3000);
    const int reached = v.ops[3].attenuation;
    ASSERT_LT(reached, 1024);
    v.noteOn(64, 100);
    EXPECT_EQ(v.ops[3].attenuation, reached);
    EXPECT_EQ(v.ops[3].egState, kEgAttack);
}

// reset must silence the voice straight away while leaving the params and the operator settings
// (waveform, multiple, tlLevel) as they were. It also leaves the filter disabled with a target
// level of 1.0.
TEST(FmVoiceLifecycle, ResetSilencesAtOnceAndKeepsOperatorSettings) {
    CFmVoice v;
    const OperatorSettings ops[4] = {silent(), silent(), silent(), loud(2, 3)};
    applyVoice(v, 7, 0, ops);
    v.filterEnv.setFilterType(0.5f);
    renderNote(v, 60, 100, 100);
    v.reset();
    EXPECT_EQ(v.active, 0);
    EXPECT_EQ(v.render(), 0.0);
    EXPECT_EQ(v.params[kAlgorithm], 4);
    EXPECT_EQ(v.params[kOp1TotalLevel], 27);
    EXPECT_FALSE(v.filterEnv.filter.enabled);
    EXPECT_EQ(v.filterEnv.targetLevel, 1.0);
    EXPECT_EQ(v.ops[3].waveform, 2);
    EXPECT_EQ(v.ops[3].multiple, 6);
    EXPECT_EQ(v.ops[3].tlLevel, 1024);
}

// Algorithm 12 is outside the routing, so every sample is 0. The envelopes still run, so after
// noteOff the voice reaches active 0.
TEST(FmVoiceLifecycle, InvalidAlgorithmIsSilentButTheVoiceStillEnds) {
    CFmVoice v;
    const OperatorSettings ops[4] = {loud(), loud(), loud(), loud()};
    applyVoice(v, 7, 0, ops);
    v.params[kAlgorithm] = 12;
    for (double s : renderNote(v, 60, 100, 1000)) EXPECT_EQ(s, 0.0);
    v.noteOff();
    for (int i = 0; i < 5000; ++i) v.render();
    EXPECT_EQ(v.active, 0);
}

// noteOn must not reset the chip LFO's index or counter. The new note continues the LFO from where
// the last one left it.
TEST(FmVoiceChipLfo, LfoRunsOnAcrossNotes) {
    CFmVoice v;
    const OperatorSettings ops[4] = {silent(), silent(), silent(), loud()};
    applyVoice(v, 7, 0, ops);
    applyChipLfo(v.chipLfo, CChipLfo::kTriangle, 250, 100, 100, 5, 2);
    renderNote(v, 60, 100, 3000);
    const int index = v.chipLfo.index;
    const int counter = v.chipLfo.counter;
    v.noteOn(62, 100);
    EXPECT_EQ(v.chipLfo.index, index);
    EXPECT_EQ(v.chipLfo.counter, counter);
}

}  // namespace
