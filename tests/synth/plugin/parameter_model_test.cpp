// The parameter model: conversions, read-backs, commands and the rule that a
// value read back and set again changes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "tests/synth/quorbel_probe.h"

namespace {

// Setting a parameter to NaN must leave every parameter unchanged.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A snapshot of every read-back, compared whole to show that a set touched nothing.
std::vector<float> readAll(QuorbelVST& p) {
    std::vector<float> v;
    for (int i = 0; i < kParamCount; ++i) v.push_back(p.getParameter(i));
    return v;
}

TEST(ParamMax, VoiceIntegersComeBackThroughTheirValue) {
    // Every integer 0..max of every voice parameter must survive value and back exactly.
    for (int i = 0; i < kFmVoiceParamCount; ++i)
        for (int n = 0; n <= static_cast<int>(kParamMax[i]); ++n)
            ASSERT_EQ(voiceParamInt(voiceParamValue(n, kParamMax[i]), kParamMax[i]), n) << i << " " << n;
    EXPECT_EQ(kParamMax[kOp1Detune1], 99.0f);
    EXPECT_EQ(kParamMax[kDelayTime], 999.0f);
    EXPECT_EQ(kParamMax[kPitchBendRange], 127.0f);
}

TEST(ParameterModel, VoiceParametersReadBackEveryInteger) {
    QuorbelProbe p;
    for (int i = 0; i < kFmVoiceParamCount; ++i)
        for (int n = 0; n <= static_cast<int>(kParamMax[i]); ++n) {
            // x is n / max computed in float, and the read-back must equal it bit for bit.
            const float x = static_cast<float>(n) / kParamMax[i];
            p.set(i, x);
            ASSERT_EQ(p.getParameter(i), x) << i << " " << n;
        }
}

// What parameter i reads back after being set to x in [0, 1], as the
// conversion of each parameter gives it; tolerance 0 means exact.
struct ReadBack {
    float value;
    float tolerance;
};

ReadBack expectedReadBack(int i, float x) {
    // Quantises x to k steps and back. With withOffset, 0.0001 is added before truncation, so a
    // product that float rounding leaves just under an integer still lands on it. Without it,
    // truncation is plain: x = 0.77, k = 7 gives int(5.39) = 5, read back as 5/7.
    auto q = [x](float k, bool withOffset) {
        const int n = withOffset ? static_cast<int>(x * k + 0.0001f) : static_cast<int>(x * k);
        return ReadBack{static_cast<float>(n) / k, 0.0f};
    };
    if (i < kFmVoiceParamCount) {
        // j is the parameter's position within one operator's block; it is -1 for voice parameters
        // ahead of the first operator.
        const int j = i >= kOp1AttackRate ? (i - kOp1AttackRate) % kOpParamStride : -1;
        // int(x * k), no offset
        const bool played = i == kChipLfoWave || (i >= kChipLfoSpeed && i <= kChipLfoAms) || j == kOpWaveform;
        return q(kParamMax[i], !played);
    }
    switch (i) {
    case kNoiseSwitch: case kVibratoSwitch: case kLfo2Switch: case kOscKeySync:
        // Switches read 1 for any nonzero setting.
        return {x != 0.0f ? 1.0f : 0.0f, 0.0f};
    case kNoiseFrequency: return q(31.0f, false);
    // At least one voice: x = 0 reads 0.125, and x = 0.5 reads 4 / 8 = 0.5.
    case kPolyphony: return {std::max(static_cast<int>(x * 8.0f), 1) * 0.125f, 0.0f};
    case kFilterEnvAttack: case kFilterEnvDecay: case kFilterEnvSustain: case kFilterEnvRelease:
    case kFilterEnvSustainLevel: case kPitchBendRange:
        return q(127.0f, false);
    // Eight steps: x = 0.77 gives int(6.16) = 6, read back as 0.75.
    case kGlobalFilterType: case kVoiceFilterType: return {static_cast<int>(x * 8.0f) * 0.125f, 0.0f};
    case kChorusType: case kDelayType: {
        // Three states read as 0, 0.5 and 1: x = 0.3 gives t = 0, x = 0.5 gives t = 1, and x = 1.0
        // gives t = 3, which reads 1.
        const int t = static_cast<int>(x * 3.0f);
        return {t == 0 ? 0.0f : t == 1 ? 0.5f : 1.0f, 0.0f};
    }
    // x = 0.77 gives int(2.31) = 2, read back as 2/3.
    case kVibratoType: case kLfo2Type: return {static_cast<int>(x * 3.0f) / 3.0f, 0.0f};
    case kGlobalFilterGain: case kChorusRate: case kDelayTone: case kVibratoDepth: case kVoiceFilterGain:
        // Continuous values converted into engine units and back come within float rounding, not
        // exactly.
        return {x, 2e-7f};
    case kFilterEnvAmount: return {x, 3e-8f};
    default: return {x, 0.0f};
    }
}

TEST(ParameterModel, EveryParameterReadsBackItsConversion) {
    const float values[] = {0.0f, 0.3f, 0.5f, 0.77f, 1.0f, 0.0625f};
    for (int i = 0; i < kParamCount; ++i) {
        QuorbelProbe p;
        // The delay must be on for the delay time to act.
        p.set(kDelayType, 0.5f);  // the delay time acts while the delay is on
        for (float x : values) {
            p.set(i, x);
            const ReadBack e = expectedReadBack(i, x);
            const float got = p.getParameter(i);
            if (e.tolerance == 0.0f)
                EXPECT_EQ(got, e.value) << "parameter " << i << " value " << x;
            else
                EXPECT_NEAR(got, e.value, e.tolerance) << "parameter " << i << " value " << x;

            // Out of range is clamped; NaN changes nothing at all.
            const float bound = x < 0.5f ? 0.0f : 1.0f;
            p.set(i, x < 0.5f ? -3.0f : 7.5f);
            const float outside = p.getParameter(i);
            p.set(i, bound);
            EXPECT_EQ(outside, p.getParameter(i)) << "parameter " << i << " beyond " << bound;
            const auto before = readAll(p);
            p.set(i, kNaN);
            EXPECT_EQ(readAll(p), before) << "parameter " << i << " NaN";
        }
    }
}

TEST(ParameterModel, IgnoredIndicesAndCommandsOtherThanOne) {
    QuorbelProbe p;
    // The chip LFO wave is set before the snapshot; none of the cases below may change it.
    p.set(kChipLfoWave, 1.0f);
    const auto before = readAll(p);
    struct Case {
        int index;
        float value;
    };
    // Commands act only on exactly 1.0, so 0.99, 0.5, 0 and NaN do nothing. Indices past the last
    // command, below 0, or kParamIgnored also do nothing.
    for (const Case c : {Case{kCmdSaveBank, 0.99f}, Case{kParamIgnored, 1.0f}, Case{kCmdResetVoices + 1, 1.0f},
                         Case{-1, 1.0f}, Case{kCmdSaveBank, kNaN}, Case{kCmdPrevProgram, 0.5f},
                         Case{kCmdResetVoices, 0.0f}, Case{kCmdResetVoices, kNaN}}) {
        p.set(c.index, c.value);
        EXPECT_EQ(readAll(p), before) << c.index;
    }
    const int unread[] = {kParamIgnored, -1, kCmdResetVoices + 1, 1000};
    // Indices outside the parameters read 0.
    for (int i : unread) EXPECT_EQ(p.getParameter(i), 0.0f) << i;
}

TEST(ParameterModel, QuantisedSettingsReachTheEngine) {
    QuorbelProbe p;
    struct Case {
        int index;
        float value;
        // Reads the engine field the setting should reach. The same probe is reused across the
        // cases, which the lambdas capture by reference.
        std::function<int()> held;
        int expected;
    };
    // Chorus and delay pack type * 10 + the second line's enabled flag. 0.34 gives int(1.02) = 1,
    // which is on, hence 11; 0.3 gives 0, which is off. 0.9999999 * 3 truncates to 2. Pitch bend
    // range clamps 2.0 to 127 and -1 to 0.
    const Case cases[] = {
        {kPolyphony, 0.0f, [&] { return p.polyphony; }, 1},
        {kPolyphony, 0.5f, [&] { return p.polyphony; }, 4},
        {kPitchBendRange, 2.0f, [&] { return p.voices[7].bendRange; }, 127},
        {kPitchBendRange, -1.0f, [&] { return p.voices[7].bendRange; }, 0},
        {kPitchBendRange, 2.0f / 127.0f, [&] { return p.voices[7].bendRange; }, 2},
        {kChorusType, 0.3f, [&] { return p.chorusType * 10 + p.chorus[1].enabled; }, 0},
        {kChorusType, 0.34f, [&] { return p.chorusType * 10 + p.chorus[1].enabled; }, 11},
        {kChorusType, 0.7f, [&] { return p.chorusType * 10 + p.chorus[1].enabled; }, 21},
        {kDelayType, 1.0f, [&] { return p.delayType * 10 + p.delay[1].enabled; }, 21},
        {kVibratoType, 0.9999999f, [&] { return p.voices[7].vibLfo.type; }, 2},
        {kLfo2Type, 1.0f, [&] { return p.lf2Type; }, 3},
        {kGlobalFilterType, 0.125f, [&] { return p.globalFilter.type * 10 + p.globalFilter.enabled; }, 11},
        {kVoiceFilterType, 0.25f, [&] { return p.voices[7].filterEnv.filter.type; }, 2},
        {kOp1Detune1, 7.0f / 99.0f, [&] { return p.voices[7].ops[0].detune1; }, 7},
        {kOp1TotalLevel, 27.0f / 127.0f, [&] { return p.voices[7].ops[0].tlLevel; }, (128 - 27) * 8},
        {kOp4SustainLevel, 15.0f / 15.0f, [&] { return p.voices[7].ops[3].egStages[1].target; }, 62},
        {kOp4Detune2, 1.0f, [&] { return p.voices[7].ops[3].detune2Offset; }, 608},
    };
    for (const Case& c : cases) {
        p.set(c.index, c.value);
        EXPECT_EQ(c.held(), c.expected) << c.index << " " << c.value;
    }
}

// Engine values worked by hand from the conversions of each parameter.
TEST(ParameterModel, SettingsReachTheEngineInItsOwnUnits) {
    struct Case {
        const char* what;
        int index;
        float value;
        std::function<double(const QuorbelVST&)> engine;
        double expected, tolerance;
    };
    using Q = const QuorbelVST&;
    // Voice 6 is checked, so the settings must reach voices other than the first.
    auto lfo = [](Q p) -> const CChipLfo& { return p.voices[6].chipLfo; };
    auto env = [](Q p) -> const CFltEnv& { return p.voices[6].filterEnv; };
    // The time expectations are in samples at 44.1 per millisecond: decay 127 is 1 ms, or 44.1.
    // Attack 0 at 771190 samples is about 17.5 s. Tolerance 0 demands the exact value.
    const Case cases[] = {
        {"FL 5: feedback shift 9 - 5", kFeedback, 5.0f / 7.0f,
         [](Q p) { return p.voices[6].ops[2].feedbackShift; }, 4, 0},
        {"FL 0: no feedback", kFeedback, 0.0f, [](Q p) { return p.voices[6].ops[0].feedbackShift; }, 31, 0},
        {"speed 0: period 8 << 15 << 12", kChipLfoSpeed, 0.0f, [&](Q p) { return lfo(p).period; }, 1073741824, 0},
        {"speed 0: rate step 16", kChipLfoSpeed, 0.0f, [&](Q p) { return lfo(p).rateStep; }, 16, 0},
        {"speed 16: period 8 << 14 << 12", kChipLfoSpeed, 16.0f / 255.0f,
         [&](Q p) { return lfo(p).period; }, 536870912, 0},
        {"speed 200: period 8 << 3 << 12", kChipLfoSpeed, 200.0f / 255.0f,
         [&](Q p) { return lfo(p).period; }, 262144, 0},
        {"speed 200: rate step 16 + 8", kChipLfoSpeed, 200.0f / 255.0f, [&](Q p) { return lfo(p).rateStep; }, 24, 0},
        {"speed 255: period 8 << 1 << 12", kChipLfoSpeed, 1.0f, [&](Q p) { return lfo(p).period; }, 65536, 0},
        {"speed 255: rate step doubled", kChipLfoSpeed, 1.0f, [&](Q p) { return lfo(p).rateStep; }, 62, 0},
        {"PMS 3: multiplier 4", kChipLfoPms, 3.0f / 7.0f, [&](Q p) { return lfo(p).pmMul; }, 4, 0},
        {"PMS 6: multiplier 32", kChipLfoPms, 6.0f / 7.0f, [&](Q p) { return lfo(p).pmMul; }, 32, 0},
        {"PMS 6: shift 1", kChipLfoPms, 6.0f / 7.0f, [&](Q p) { return lfo(p).pmShift; }, 1, 0},
        {"PMS 7: shift 2", kChipLfoPms, 1.0f, [&](Q p) { return lfo(p).pmShift; }, 2, 0},
        {"AMS 0: shift 31", kChipLfoAms, 0.0f, [&](Q p) { return lfo(p).amShift; }, 31, 0},
        {"AMS 1: shift 0", kChipLfoAms, 1.0f / 3.0f, [&](Q p) { return lfo(p).amShift; }, 0, 0},
        {"AMS 3: shift 2", kChipLfoAms, 1.0f, [&](Q p) { return lfo(p).amShift; }, 2, 0},
        {"SL 7: level 14", kOp4SustainLevel, 7.0f / 15.0f,
         [](Q p) { return p.voices[6].ops[3].egStages[1].target; }, 14, 0},
        {"SL 15: level 62", kOp1SustainLevel, 1.0f, [](Q p) { return p.voices[6].ops[0].egStages[1].target; }, 62, 0},
        {"TL 27: (128 - 27) x 8", kOp2TotalLevel, 27.0f / 127.0f,
         [](Q p) { return p.voices[6].ops[1].tlLevel; }, 808, 0},
        {"TL 127", kOp3TotalLevel, 1.0f, [](Q p) { return p.voices[6].ops[2].tlLevel; }, 8, 0},
        {"ML 0: half", kOp1Multiple, 0.0f, [](Q p) { return p.voices[6].ops[0].multiple; }, 1, 0},
        {"ML 5: 2 x 5", kOp4Multiple, 5.0f / 15.0f, [](Q p) { return p.voices[6].ops[3].multiple; }, 10, 0},
        {"DT2 2: 500", kOp2Detune2, 2.0f / 3.0f, [](Q p) { return p.voices[6].ops[1].detune2Offset; }, 500, 0},
        {"DT2 3: 608", kOp4Detune2, 1.0f, [](Q p) { return p.voices[6].ops[3].detune2Offset; }, 608, 0},
        {"filter attack 0: 17.5 s", kFilterEnvAttack, 0.0f,
         [&](Q p) { return env(p).attackTime; }, 771190.38273718, 1e-6},
        {"filter decay 127: 1 ms", kFilterEnvDecay, 1.0f, [&](Q p) { return env(p).decayTime; }, 44.1, 1e-9},
        {"filter sustain 0.5: value 63", kFilterEnvSustain, 0.5f,
         [&](Q p) { return env(p).sustainTime; }, 6060.4340719315, 1e-7},
        {"filter release 100", kFilterEnvRelease, 100.0f / 127.0f,
         [&](Q p) { return env(p).releaseTime; }, 351.91260354121, 1e-8},
        {"filter sustain level 0.5: 63/127", kFilterEnvSustainLevel, 0.5f,
         [&](Q p) { return env(p).sustainRatio; }, 0.49606299212598, 1e-12},
        {"global Q 0: 0.01", kGlobalFilterResonance, 0.0f, [](Q p) { return p.globalFilter.q; }, 0.01, 0},
        {"global Q 0.5: 25", kGlobalFilterResonance, 0.5f, [](Q p) { return p.globalFilter.q; }, 25.0, 0},
        {"global Q 1: resonance 1", kGlobalFilterResonance, 1.0f,
         [](Q p) { return p.globalFilter.moogResonance; }, 1.0, 0},
        {"voice Q 0.3: 15 in single precision", kVoiceFilterResonance, 0.3f,
         [&](Q p) { return env(p).filter.q; }, 15.000000954, 1e-9},
        {"voice Q 0: 0.01", kVoiceFilterResonance, 0.0f, [&](Q p) { return env(p).filter.q; }, 0.01, 0},
        {"chorus rate 0: 0.01 Hz", kChorusRate, 0.0f, [](Q p) { return p.chorus[1].rate; }, 0.01, 1e-15},
        {"chorus rate 0.5: e^5.5 / 100", kChorusRate, 0.5f,
         [](Q p) { return p.chorus[0].rate; }, 2.4469193226422, 1e-12},
        {"chorus rate 1: e^11 / 100", kChorusRate, 1.0f, [](Q p) { return p.chorus[1].rate; }, 598.74141715198, 1e-9},
        {"vibrato delay 0.25: 250 ms", kVibratoDelay, 0.25f, [](Q p) { return p.voices[6].vibLfo.delayMs; }, 250.0, 0},
        {"vibrato depth 0: 1/80", kVibratoDepth, 0.0f, [](Q p) { return p.voices[6].vibLfo.depth; }, 0.0125, 1e-15},
        {"vibrato depth 0.5: e^5.5 / 80", kVibratoDepth, 0.5f,
         [](Q p) { return p.voices[6].vibLfo.depth; }, 3.0586491533028, 1e-12},
        {"vibrato depth 1: e^11 / 80", kVibratoDepth, 1.0f,
         [](Q p) { return p.voices[6].vibLfo.depth; }, 748.42677143997, 1e-9},
        {"vibrato rate 0.5: 16 Hz", kVibratoRate, 0.5f, [](Q p) { return p.voices[6].vibLfo.rate; }, 16.0, 0},
        {"vibrato rate 1: 32 Hz", kVibratoRate, 1.0f, [](Q p) { return p.voices[6].vibLfo.rate; }, 32.0, 0},
    };
    // A fresh probe per case keeps one setting from shaping the next.
    for (const Case& c : cases) {
        QuorbelProbe p;
        p.set(c.index, c.value);
        EXPECT_NEAR(c.engine(p), c.expected, c.tolerance) << c.what;
    }
    QuorbelProbe p;
    // PMD is set first; setting PMS afterward must rescale the depth already stored.
    p.set(kChipLfoPmd, 100.0f / 127.0f);
    p.set(kChipLfoPms, 5.0f / 7.0f);
    EXPECT_EQ(p.voices[6].chipLfo.pmDepth, 1600) << "PMD 100 x multiplier 16";
}

TEST(ParameterModel, ChipLfoFieldsHoldWhatPlays) {
    // Just below 1/3 the wave plays 0; it reads back 0 as well, not 1/3.
    QuorbelProbe p;
    // The largest float below 1/3; times 3 it truncates to 0, so both the engine and the read-back
    // give 0.
    const float below = std::nextafter(1.0f / 3.0f, 0.0f);
    p.set(kChipLfoWave, below);
    EXPECT_EQ(p.voices[0].chipLfo.wave, 0);
    EXPECT_EQ(p.getParameter(kChipLfoWave), 0.0f);
    p.set(kOp1Waveform, below);
    EXPECT_EQ(p.voices[0].ops[0].waveform, 0);
    EXPECT_EQ(p.getParameter(kOp1Waveform), 0.0f);
}

TEST(ParameterModel, DelayToneOffReadsZeroAndOnReadsItsLevel) {
    QuorbelProbe p;
    // A nonzero tone turns the tone on for both lines; 0 turns it off and reads 0.
    p.set(kDelayTone, 0.5f);
    EXPECT_TRUE(p.delay[1].tone.enabled);
    EXPECT_NEAR(p.getParameter(kDelayTone), 0.5f, 2e-7f);
    p.set(kDelayTone, 0.0f);
    EXPECT_FALSE(p.delay[0].tone.enabled);
    EXPECT_FALSE(p.delay[1].tone.enabled);
    EXPECT_EQ(p.getParameter(kDelayTone), 0.0f);
    p.set(kDelayTone, 1.0f);
    EXPECT_EQ(p.getParameter(kDelayTone), 1.0f);  // never above 1
}

TEST(ParameterModel, NoiseStartsWhenItsFrequencyFollowsTheSwitch) {
    QuorbelProbe p;
    p.set(kNoiseFrequency, 0.5f);
    // A frequency set before the switch does not start the noise; the period stays 0 until the
    // frequency is set again.
    p.set(kNoiseSwitch, 1.0f);
    EXPECT_EQ(p.voices[3].ops[3].noisePeriod, 0);
    p.set(kNoiseFrequency, 0.5f);
    // 0.5 gives int(0.5 * 31) = 15, so the period is (32 - 15) << 25 = 570425344.
    EXPECT_EQ(p.voices[3].ops[3].noisePeriod, (32 - 15) << 25);
    p.set(kNoiseFrequency, 1.0f);
    EXPECT_EQ(p.voices[3].ops[3].noisePeriod, 95108934);
}

TEST(ParameterModel, ChorusSpreadActsOnlyInStereo) {
    QuorbelProbe p;
    // In the middle chorus type the spread is stored but not applied. Switching to type 1 does not
    // apply it either; only setting the spread again reaches the second line, as 0.5.
    p.set(kChorusType, 0.5f);
    p.set(kChorusSpread, 1.0f);
    EXPECT_EQ(p.chorusSpread, 1.0f);
    EXPECT_EQ(p.chorus[1].spread, 0.0);
    p.set(kChorusType, 1.0f);
    EXPECT_EQ(p.chorus[1].spread, 0.0);
    p.set(kChorusSpread, 1.0f);
    EXPECT_NEAR(p.chorus[1].spread, 0.5, 1e-7);
    EXPECT_EQ(p.chorus[0].spread, 0.0);
}

// Records which parameter index was being set each time the plugin calls idle().
class CountingEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    void idle() override { calls.push_back(current); }
    std::vector<int> calls;
    int current = -1;
};

TEST(ParameterModel, EditorRefreshAfterSecondDetunesAndLastWaveformOnly) {
    QuorbelProbe p;
    auto* editor = new CountingEditor(&p);
    // The probe's own editor is deleted before the counting one takes its place.
    delete p.getEditor();
    p.setEditor(editor);
    for (int i = 0; i <= kCmdResetVoices; ++i) {
        if (i >= kCmdSaveBank && i <= kCmdRenameProgram) continue;  // file and window work
        editor->current = i;
        p.set(i, 1.0f);
    }
    // Only the four second detunes and the fourth operator's waveform call idle().
    EXPECT_EQ(editor->calls, (std::vector<int>{kOp1Detune2, kOp2Detune2, kOp3Detune2, kOp4Detune2, kOp4Waveform}));
}

TEST(ParameterModel, ProgramStepsStopAtTheEnds) {
    QuorbelProbe p;
    // Stepping back from program 0 stays at 0, and stepping forward from 291 stays at 291.
    p.set(kCmdPrevProgram, 1.0f);
    EXPECT_EQ(p.getProgram(), 0);
    p.set(kCmdNextProgram, 1.0f);
    EXPECT_EQ(p.getProgram(), 1);
    p.setProgram(291);
    p.set(kCmdNextProgram, 1.0f);
    EXPECT_EQ(p.getProgram(), 291);
}

TEST(ParameterModel, ResetVoicesCommand) {
    QuorbelProbe p;
    p.set(kAlgorithm, 1.0f);
    p.set(kNoiseSwitch, 1.0f);
    p.set(kNoiseFrequency, 1.0f);
    p.set(kOp4Waveform, 1.0f);
    p.set(kCmdResetVoices, 1.0f);
    // After the reset the algorithm reads 4/7, and noise and all waveforms are back to 0 in the
    // engine too.
    EXPECT_EQ(p.getParameter(kAlgorithm), 4.0f / 7.0f);
    EXPECT_EQ(p.getParameter(kNoiseSwitch), 0.0f);
    EXPECT_EQ(p.getParameter(kNoiseFrequency), 0.0f);
    for (int i : {kOp1Waveform, kOp2Waveform, kOp3Waveform, kOp4Waveform}) EXPECT_EQ(p.getParameter(i), 0.0f);
    for (const CFmVoice& v : p.voices) {
        EXPECT_EQ(v.ops[3].noisePeriod, 0);
        for (const CFmOperator& op : v.ops) EXPECT_EQ(op.waveform, 0);
    }
}

// A program of random settings, the effects on, applied in index order as
// a program is; then a note on every voice. It is applied twice, as a program
// selected after itself: a stereo delay's time is placed with the spread in
// force, which the first pass sets only after the time.
void applyRandomProgram(QuorbelProbe& p, unsigned seed) {
    // The seeded generator makes the program the same on each call with that seed.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> program(kParamCount);
    for (float& x : program) x = u(rng);
    program[kNoiseSwitch] = 0.0f;  // the noise generator's state is shared by all instances
    program[kPolyphony] = 1.0f;
    // The seed's parity swaps the chorus and delay types, so each seed covers a different pair.
    program[kChorusType] = seed % 2 ? 1.0f : 0.5f;
    program[kDelayType] = seed % 2 ? 0.5f : 1.0f;
    // A short delay time, so echoes fall inside the rendered blocks.
    program[kDelayTime] = 0.02f;
    program[kDelayWet] = 0.7f;
    for (int i : {kOp1TotalLevel, kOp2TotalLevel, kOp3TotalLevel, kOp4TotalLevel}) program[i] = 0.1f;  // loud operators
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kParamCount; ++i) p.set(i, program[i]);
    // Keys 48 to 83, one per voice.
    for (int k = 0; k < 8; ++k) p.voices[k].noteOn(48 + 5 * k, 100);
}

TEST(ParameterModel, SettingWhatReadsBackChangesNothing) {
    std::vector<double> signal(3000);
    // A sine of amplitude 60 is the input for every render.
    for (int k = 0; k < 3000; ++k) signal[k] = 60.0 * std::sin(k * 0.05);
    for (unsigned seed : {1u, 2u}) {
        QuorbelProbe reference;
        applyRandomProgram(reference, seed);
        // The first 3000 samples run the program in; only the second block is compared.
        reference.render(3000, signal);
        const auto expected = reference.render(3000, signal);
        for (int i = 0; i < kParamCount; ++i) {
            QuorbelProbe p;
            applyRandomProgram(p, seed);
            p.render(3000, signal);
            // Each parameter is set to its own read-back on a fresh copy of the same state. The
            // next block must then match the reference bit for bit on both outputs.
            p.set(i, p.getParameter(i));
            const auto got = p.render(3000, signal);
            ASSERT_EQ(got.out0, expected.out0) << "parameter " << i << " seed " << seed;
            ASSERT_EQ(got.out1, expected.out1) << "parameter " << i << " seed " << seed;
        }
    }
}

}  // namespace

namespace {

// Host-thread sets and audio-thread renders run at once, and no sample may leave [-1, 1].
TEST(ParameterModel, HostThreadSetsWhileAudioRenders) {
    QuorbelProbe p;
    p.set(kChorusType, 1.0f);
    p.set(kDelayType, 1.0f);
    std::atomic<bool> done{false};
    std::thread host([&] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int k = 0; k < 400; ++k) {
            // u is below 1, so i is 0 to 95.
            const int i = static_cast<int>(u(rng) * 96.0f);
            if (i == kChorusDepth || i == kChorusRate || i == kChorusSpread || i == kDelayTime || i == kDelaySpread)
                continue;  // line clears are slow
            p.set(i, u(rng));
            p.getParameter(i);
        }
        done = true;
    });
    std::vector<float> left(64), right(64);
    // The same buffers serve as input and output.
    float* channels[2] = {left.data(), right.data()};
    // Blocks of 64 are rendered until the host thread has made its 400 attempts; the loop may run
    // no block at all if the host thread finishes first.
    while (!done) {
        p.processReplacing(channels, channels, 64);
        for (float s : left) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    }
    host.join();
}

}  // namespace
