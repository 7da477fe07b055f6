// The FM operator: pitch, envelope steps, detune, feedback, noise, and its
// tables read safely for every key, bend and modulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "synth/engine/engine_tables.h"
#include "synth/engine/fm_operator.h"
#include "tests/synth/voice_setup.h"

namespace {

// A sounding operator at the given key.
CFmOperator keyedOperator(int key) {
    // The keycode is the key plus 9, so key 60 gives keycode 69. A tlLevel of 1024 with
    // attenuation 0 makes the operator sound at full level, and updateDetune is called again so
    // the detune matches the new keycode.
    CFmOperator op;
    op.keycode = key + 9;
    op.keyState = 1;
    op.tlLevel = 1024;
    op.attenuation = 0;
    op.updateDetune();
    return op;
}

// The phase advance over one outputModulated call is the operator's per-sample increment. Unsigned
// subtraction keeps the result correct even when the phase wraps past 2^32.
std::uint32_t phaseStep(CFmOperator& op, int pm = 0) {
    const std::uint32_t before = op.phase;
    op.outputModulated(0.0, pm, 0, true);
    return op.phase - before;
}

// The cases set the multiple and the second detune offset on an otherwise plain note. Multiple 2
// roughly doubles the multiple-1 step (10464 becomes 20929), which shows the multiply is applied
// before the final rounding.
TEST(FmOperatorPitch, PlainNotesAdvanceByTheTableIncrements) {
    struct Case { int key; int multiple; int dt2; std::uint32_t increment; };
    const Case cases[] = {
        {0, 1, 0, 194},       {60, 1, 0, 6224},     {69, 1, 0, 10464},  {72, 1, 0, 12448},
        {122, 1, 0, 223401},  {0, 2, 0, 388},       {60, 2, 0, 12448},  {69, 2, 0, 20929},
        {72, 2, 0, 24897},    {122, 2, 0, 446802},  {0, 1, 1, 274},     {60, 1, 1, 8803},
        {69, 1, 1, 14795},    {72, 1, 1, 17607},
        {122, 1, 1, 235192},  // past the table's end: its last entry
    };
    for (const Case& c : cases) {
        CFmOperator op = keyedOperator(c.key);
        op.multiple = c.multiple;
        op.detune2Offset = kDetune2Offsets[c.dt2];
        EXPECT_EQ(phaseStep(op), c.increment) << "key " << c.key << " multiple " << c.multiple;
    }
}

TEST(FmOperatorPitch, FirstDetuneScalesAndSignsTheChipDetune) {
    // Key 60 (keycode 69) is in group 17 (0 3 6 8): chip detune 3 adds 725
    // units.
    struct Case { int dt1; int detune; };
    // DT1 codes 4 and up are read as the cases show. Code 4 gives nothing and codes 7, 8 and 9
    // give -725. Code 13 gives four times 725 and code 93 gives twenty times 725.
    const Case cases[] = {{0, 0}, {3, 725}, {4, 0}, {7, -725}, {8, -725}, {9, -725}, {13, 2900}, {93, 14500}};
    for (const Case& c : cases) {
        CFmOperator op = keyedOperator(60);
        op.detune1 = c.dt1;
        op.updateDetune();
        EXPECT_EQ(op.detune, c.detune) << "DT1 " << c.dt1;
    }
}

// Keys 123 to 127 are keycodes 132 to 136. Even the largest DT1 code, 93, must give them zero
// detune.
TEST(FmOperatorPitch, KeysAboveTheDetuneTableGetNoDetune) {
    for (int key = 123; key <= 127; ++key) {
        CFmOperator op = keyedOperator(key);
        op.detune1 = 93;
        op.updateDetune();
        EXPECT_EQ(op.detune, 0) << key;
    }
}

// The limits are the first and last pitch entries scaled by the largest multiple, 30, and shifted
// right by 7. Keys far outside the range, extreme bend and vibrato, and full phase modulation all
// have to land inside these limits.
TEST(FmOperatorPitch, EveryKeyBendAndModulationStaysInsideThePitchTable) {
    buildEngineTables();
    const int top = (gPitchTable[kPitchTableSize - 1] * 30) >> 7;
    const int bottom = (gPitchTable[0] * 30) >> 7;
    for (int key : {-40, 0, 60, 122, 123, 127, 255, 1000}) {
        for (int bend : {-8192 * 64, -8192, 0, 8191, 8191 * 64}) {
            for (int pm : {-508, 0, 508}) {
                CFmOperator op = keyedOperator(key);
                op.multiple = 30;
                op.detune2Offset = 608;
                op.bend = bend;
                op.vibrato = bend;
                const std::uint32_t step = phaseStep(op, pm);
                const int increment = static_cast<int>(step);
                EXPECT_GE(increment, bottom);
                EXPECT_LE(increment, top);
            }
        }
    }
}

// Each attack tick takes the attenuation to roughly half of what it was: 1024 becomes 511, then
// 255, and so on. The loop ends when the state leaves the attack after reaching 0. The cap of 20
// stops the loop if the state never changes.
TEST(FmOperatorEnvelope, AttackStepsHalveTheAttenuationToZero) {
    CFmOperator op;  // attenuation 1024
    op.egState = kEgAttack;
    op.egCurrent = {0, 0, 64, 0};  // a tick every time, step 8
    std::vector<int> seen;
    while (op.egState == kEgAttack && seen.size() < 20) {
        op.stepEnvelope(0);
        seen.push_back(op.attenuation);
    }
    EXPECT_EQ(seen, (std::vector<int>{511, 255, 127, 63, 31, 15, 7, 3, 1, 0}));
}

// AR 31 at keycode 69 selects the row whose increment is 128, which takes the attenuation from
// 1024 to 0 in a single tick.
TEST(FmOperatorEnvelope, FastAttackRowsReachFullLevelInOneTick) {
    CFmOperator op;
    op.attackRate = 31;
    op.keycode = 69;
    op.updateAttackRate();
    op.egState = kEgAttack;
    op.egCurrent = op.egStages[kEgAttack];
    EXPECT_EQ(op.egCurrent.increment, 128);
    op.stepEnvelope(1);
    EXPECT_EQ(op.attenuation, 0);
    EXPECT_NE(op.egState, kEgAttack);
}

// Each case passes the tick number to stepEnvelope and checks the state the operator ends in. A
// count of 5000 ticks is long enough to show whether a rate of 0 holds a stage or a nonzero rate
// moves on.
TEST(FmOperatorEnvelope, StatePathsFollowTheRates) {
    struct Case { const char* name; int ar, dr, sr, sl; int ticks; int state; };
    const Case cases[] = {
        {"AR 0 never leaves the attack", 0, 10, 5, 3, 5000, kEgAttack},
        {"DR 0 holds the attack's level", 31, 0, 5, 3, 5000, kEgDecay},
        {"SL 0 goes from attack to sustain", 31, 10, 0, 0, 2, kEgSustain},
        {"SR 0 holds the sustain", 31, 31, 0, 3, 5000, kEgSustain},
        {"SR runs the sustain to silence", 31, 31, 31, 3, 5000, kEgDone},
    };
    for (const Case& c : cases) {
        CFmOperator op;
        voice_setup::OperatorSettings s;
        s.ar = c.ar;
        s.dr = c.dr;
        s.sr = c.sr;
        s.sl = c.sl;
        voice_setup::applyOperator(op, s);
        op.egState = kEgAttack;
        op.egCurrent = op.egStages[kEgAttack];
        for (int t = 1; t <= c.ticks; ++t) op.stepEnvelope(t);
        EXPECT_EQ(op.egState, c.state) << c.name;
    }
}

// Keycode 136 with full key scaling pushes the rate row past the table's end. It must read the
// last row, which has mask 0 and increment 64. Keycode -1000 must read row 0 instead.
TEST(FmOperatorEnvelope, HighestKeysWithFullKeyScaleStayInsideTheRateTable) {
    CFmOperator op;
    op.keycode = 136;
    op.keyScale = 3;
    op.attackRate = op.decayRate = op.sustainRate = 31;
    op.releaseRate = 15;
    op.updateAttackRate();
    op.updateDecayRate();
    op.updateSustainRate();
    op.updateReleaseRate();
    EXPECT_EQ(op.egStages[kEgRelease].mask, 0);
    EXPECT_EQ(op.egStages[kEgRelease].increment, 64);
    op.keycode = -1000;
    op.updateReleaseRate();
    EXPECT_EQ(op.egStages[kEgRelease].mask, kEgRateTable[0].mask);
}

// With a feedback shift of 31, the only feedback values that may remain are 0 or -1, across 2000
// samples of a sounding operator.
TEST(FmOperatorOutput, FeedbackLevelZeroFeedsBackOnlyZeroOrMinusOne) {
    CFmOperator op = keyedOperator(60);
    op.feedbackShift = 31;
    for (int i = 0; i < 2000; ++i) {
        op.outputWithFeedback(0, 0, false);
        EXPECT_TRUE(op.feedbackValue == 0.0 || op.feedbackValue == -1.0) << op.feedbackValue;
    }
}

// Strong amplitude modulation on a loud operator that has been released (key state 2) must not end
// the note. Attenuation 641 reads exp index 383, which the tables test shows is 0. With that
// silence coming from the envelope itself, the key state drops to 0.
TEST(FmOperatorOutput, ReleasedOperatorDiesWithItsEnvelopeNotWithAmplitudeModulation) {
    CFmOperator op = keyedOperator(60);
    op.waveform = 1;  // square: a zero crossing every half cycle
    op.keyState = 2;
    op.attenuation = 200;  // loud
    for (int i = 0; i < 3000; ++i) op.outputModulated(0.0, 0, 1016, true);
    EXPECT_EQ(op.keyState, 2);
    op.attenuation = 1024 - 383;  // the envelope itself gives 0
    op.outputModulated(0.0, 0, 0, true);
    EXPECT_EQ(op.keyState, 0);
}

// Full period and counter values make the noise draw on each call, with its magnitude depending
// only on attenuation. For example, attenuation 1000 gives (24 / 4) * 4096 * 3.6 = 88473.6. The
// velocity factor of 0.25 must not scale this.
TEST(FmOperatorOutput, NoiseIsLinearInAttenuationAndIgnoresVelocity) {
    CFmOperator op = keyedOperator(60);
    op.noiseEnabled = true;
    op.noisePeriod = op.noiseCounter = 32 << 25;
    op.velocityFactor = 0.25;
    for (int attenuation : {0, 256, 512, 1000}) {
        op.attenuation = attenuation;
        const double out = op.outputModulated(0.0, 0, 0, true);
        EXPECT_DOUBLE_EQ(std::fabs(out), ((1024 - attenuation) / 4) * 4096 * 3.6) << attenuation;
    }
}

TEST(FmOperatorOutput, NoiseSignChangesAtTheNoisePeriod) {
    struct Case { int frequency; double samplesPerDraw; };
    const Case cases[] = {{0, 11.29}, {16, 5.64}, {30, 1.0}, {31, 1.0}};
    for (const Case& c : cases) {
        CFmOperator op = keyedOperator(60);
        // The period cannot drop below noiseStep, so frequencies 30 and 31 both draw once per
        // sample.
        op.noisePeriod = std::max((32 - c.frequency) << 25, op.noiseStep);
        op.noiseCounter = op.noisePeriod;
        const std::uint32_t seed = gNoiseSeed.load();
        constexpr int kSamples = 44100;
        for (int i = 0; i < kSamples; ++i) op.outputModulated(0.0, 0, 0, true);
        std::uint32_t draws = 0;
        // This counts how many seed steps separate the starting seed from the final one, by
        // replaying the generator's recurrence. The count is only right if nothing else advances
        // the shared seed during the loop.
        for (std::uint32_t s = seed; s != gNoiseSeed.load(); s = s * 1566083941u + 1u) ++draws;
        EXPECT_NEAR(static_cast<double>(kSamples) / draws, c.samplesPerDraw, 0.01) << c.frequency;
    }
}

}  // namespace
