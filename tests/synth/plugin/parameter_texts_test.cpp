// Parameter names, value displays and labels: exact bytes within the
// published 8 characters and terminating zero, nothing beyond.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "platform/vst2/number_text.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "tests/synth/quorbel_probe.h"

namespace {

constexpr int kField = kVstMaxParamStrLen + 1;  // the 9 bytes a text may take

// Runs write into a 16-byte buffer filled with fill and returns all 16.
std::string written(const std::function<void(char*)>& write, char fill = '#') {
    char buffer[16];
    std::memset(buffer, fill, sizeof buffer);
    write(buffer);
    return std::string(buffer, sizeof buffer);
}

// text padded with zeros to 9 bytes, then the untouched sentinels.
std::string field(const std::string& text) {
    std::string s = text;
    s.resize(kField, '\0');
    return s + std::string(16 - kField, '#');
}

TEST(ParameterNames, EveryIndexByTable) {
    const char* const names[] = {
        "Alg", "FL", "OM", "PAN", "LFOWaveF", "LFO Sync", "LFOSpeed", "LFO PMD", "LFO AMD", "LFO PMS", "LFO AMS",
        "AR1", "DR1", "SR1", "RR1", "SL1", "TL1", "KS1", "ML1", "DT11", "DT21", "AMS1",
        "AR2", "DR2", "SR2", "RR2", "SL2", "TL2", "KS2", "ML2", "DT12", "DT22", "AMS2",
        "AR3", "DR3", "SR3", "RR3", "SL3", "TL3", "KS3", "ML3", "DT13", "DT23", "AMS3",
        "AR4", "DR4", "SR4", "RR4", "SL4", "TL4", "KS4", "ML4", "DT14", "DT24", "AMS4",
        "", "", "", "", "", "", "", "",
        "LF Type", "LF Freq", "LF Q", "LF gain", "LF reso",
        "Cho Type", "ChoLdpth", "ChoLrate", "ChoLfdbk", "ChoLlevl", "ChoSpred",
        "Dly Type", "DlyLtime", "DlyLfdbk", "DlyLtone", "DlyLd/w", "DlySpred",
        "LFO on", "LFOType", "LFODelay", "LFODepth", "LFORate",
        "LF2 on", "LF2Type", "LF2Depth", "LF2Rate",
        "", "", "", "", "", "",
        "OscKSync", "PitchBnd",
    };
    static_assert(std::size(names) == kParamCount);
    QuorbelProbe p;
    for (int i = 0; i < kParamCount; ++i)
        EXPECT_EQ(written([&](char* b) { p.getParameterName(i, b); }), field(names[i])) << i;
    const int unnamed[] = {-1, kParamIgnored, kCmdResetVoices, 1 << 30};
    for (int i : unnamed)
        EXPECT_EQ(written([&](char* b) { p.getParameterName(i, b); }), field("")) << i;
}

TEST(ParameterLabels, AlwaysEmpty) {
    QuorbelProbe p;
    const int indices[] = {-5, kAlgorithm, kPitchBendRange, 200};
    for (int i : indices)
        EXPECT_EQ(written([&](char* b) { p.getParameterLabel(i, b); }), field("")) << i;
}

TEST(ParameterDisplays, ValueTexts) {
    QuorbelProbe p;
    auto display = [&](int i) { return written([&](char* b) { p.getParameterDisplay(i, b); }); };
    EXPECT_EQ(display(kGlobalFilterFreq), field("0.535714"));  // 1,000 Hz before the first sample
    p.set(kGlobalFilterFreq, 0.0f);
    p.render(1);
    EXPECT_EQ(display(kGlobalFilterFreq), field("0.250000"));

    struct Case {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {kOp1TotalLevel, 0.0f, "0"}, {kOp1TotalLevel, 27.0f / 127.0f, "27"}, {kChorusType, 1.0f, "STEREO"},
        {kChorusType, 0.4f, "MONO"}, {kChorusType, 0.0f, "OFF"}, {kDelayType, 0.5f, "MONO"},
        {kChorusFeedback, 0.0f, "0.0"}, {kChorusFeedback, 0.5f, "0.500000"}, {kDelayFeedback, 0.0f, "0.000000"},
        {kChorusDepth, 10.0f / 127.0f, "0.078740"}, {kChorusDepth, 0.0f, "0.0"}, {kChorusRate, 0.0f, "0.0"},
        {kOscKeySync, 1.0f, "ON"}, {kOscKeySync, 0.0f, "OFF"}, {kGlobalFilterResonance, 0.25f, "0.250000"},
        {kGlobalFilterBandwidth, 0.5f, "0.500000"}, {kDelayWet, 1.0f, "1.000000"}, {kDelaySpread, 0.75f, "0.750000"},
        {kDelayTone, 0.0f, "0.000000"}, {kChorusSpread, 0.0f, "0.0"}, {kDelayTone, 0.329f, "0.329000"},
        {kDelayTone, 0.296f, "0.295999"}, {kDelayTone, 1.0f, "1.000000"}, {kGlobalFilterType, 0.0f, "OFF"},
        {kGlobalFilterType, 0.125f, "LowPass"}, {kGlobalFilterType, 0.25f, "MoogLops"},
        {kGlobalFilterType, 0.375f, "HighPass"}, {kGlobalFilterType, 0.5f, "BandPass"},
        {kGlobalFilterType, 0.625f, "Notch"}, {kGlobalFilterType, 0.75f, "LowShelf"},
        {kGlobalFilterType, 0.875f, "HiShelf"}, {kGlobalFilterType, 1.0f, "Peeking"},
    };
    for (const Case& c : cases) {
        p.set(c.index, c.value);
        EXPECT_EQ(display(c.index), field(c.text)) << c.index << " " << c.value;
    }
    p.set(kDelayType, 0.5f);
    p.set(kDelayTime, 0.5f);
    EXPECT_EQ(display(kDelayTime), field("0.500000"));
    p.set(kDelayType, 1.0f);
    p.set(kDelaySpread, 0.25f);
    p.set(kDelayTime, 0.75f);  // unit 0 holds 0.25 ms more, to lengthen its echo
    EXPECT_EQ(display(kDelayTime), field("0.750000"));
    p.set(kCmdResetVoices, 1.0f);
    EXPECT_EQ(display(kAlgorithm), field("4"));

    const std::string untouched(16, 'X');
    const int withoutText[] = {kVibratoSwitch, kVoiceFilterType, kPitchBendRange, kNoiseSwitch, kFilterEnvSustainLevel,
                               -1, kParamIgnored};
    for (int i : withoutText)
        EXPECT_EQ(written([&](char* b) { p.getParameterDisplay(i, b); }, 'X'), untouched) << i;
}

// Every numeric text away from 0, parameter by parameter, in the order set.
// The normalised values are odd multiples of 1/128: their decimals end in a
// 5 at the seventh place, so the truncated text is the same whether the
// engine's single-precision steps land a little above or below the value.
struct DisplayCase {
    int index;
    float value;
    const char* text;
};
const DisplayCase kNumericTexts[] = {
    // The voice's own integer, int(x * maximum + 0.0001).
    {kAlgorithm, 5.0f / 7.0f, "5"}, {kChipLfoSpeed, 200.0f / 255.0f, "200"}, {kOp1AttackRate, 1.0f, "31"},
    {kOp1TotalLevel, 0.5f, "63"}, {kOp1Detune1, 7.0f / 99.0f, "7"}, {kOp4Waveform, 2.0f / 3.0f, "2"},
    // Q as moogResonance; bandwidth x * 4 shown / 4; gainDb x * 25 shown / 25.
    {kGlobalFilterResonance, 3.0f / 128, "0.023437"}, {kGlobalFilterBandwidth, 45.0f / 128, "0.351562"},
    {kGlobalFilterBandwidth, 1.0f, "1.000000"}, {kGlobalFilterGain, 81.0f / 128, "0.632812"},
    {kGlobalFilterGain, 1.0f / 128, "0.007812"}, {kGlobalFilterGain, 1.0f, "1.000000"},
    // Chorus: depth x * 127 shown / 127; rate e^(11x) / 100 shown as
    // ln(100 rate) / 11; feedback, level and spread as set.
    {kChorusDepth, 5.0f / 128, "0.039062"}, {kChorusDepth, 127.0f / 128, "0.992187"},
    {kChorusRate, 81.0f / 128, "0.632812"}, {kChorusRate, 13.0f / 128, "0.101562"},
    {kChorusFeedback, 45.0f / 128, "0.351562"}, {kChorusLevel, 99.0f / 128, "0.773437"},
    {kChorusLevel, 1.0f, "1.000000"}, {kChorusSpread, 25.0f / 128, "0.195312"},
    {kChorusSpread, 111.0f / 128, "0.867187"},
    // Delay: the time, x * 999 ms shown / 999, moves only while the delay is on.
    {kDelayType, 0.5f, "MONO"}, {kDelayTime, 77.0f / 128, "0.601562"}, {kDelayFeedback, 37.0f / 128, "0.289062"},
    {kDelayFeedback, 1.0f, "1.000000"},
    // Tone at 10^((56x + 30) / 20) Hz, shown as (20 log10(f) - 30) / 56.
    {kDelayTone, 81.0f / 128, "0.632812"}, {kDelayWet, 19.0f / 128, "0.148437"},
    {kDelaySpread, 107.0f / 128, "0.835937"},
};

TEST(ParameterDisplays, NumericTextsAwayFromZero) {
    QuorbelProbe p;
    auto display = [&](int i) { return written([&](char* b) { p.getParameterDisplay(i, b); }); };
    for (const DisplayCase& c : kNumericTexts) {
        p.set(c.index, c.value);
        EXPECT_EQ(display(c.index), field(c.text)) << c.index << " " << c.value;
    }
    // The global cutoff's level, (1 - F) / 4 + F with the second LFO off,
    // as the renderer last set it.
    for (const DisplayCase& c : {DisplayCase{kGlobalFilterFreq, 81.0f / 128, "0.724609"},
                                  DisplayCase{kGlobalFilterFreq, 3.0f / 128, "0.267578"}}) {
        p.set(c.index, c.value);
        p.render(1);
        EXPECT_EQ(display(c.index), field(c.text)) << c.value;
    }
}

TEST(NumberTexts, FixedPointTruncatesAndFitsEightCharacters) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.99999994f, "0.999999"}, {12.345678f, "12.34567"}, {999.5f, "999.5000"}, {-0.5f, "-0.50000"},
        {-0.0f, "0.000000"},       {0.0f, "0.000000"},       {1234567.0f, "1234567."}, {1e9f, "---"},
        {-1e7f, "---"},            {std::numeric_limits<float>::quiet_NaN(), "---"},
        {std::numeric_limits<float>::infinity(), "---"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](char* b) { float2string(c.value, b, kVstMaxParamStrLen); }),
                  std::string(c.text) + '\0' + std::string(16 - std::strlen(c.text) - 1, '#'))
            << c.value;
    }
}

TEST(NumberTexts, IntegersWithSignAndEmptyZero) {
    struct Case {
        int value;
        const char* text;
    };
    for (const Case c : {Case{0, ""}, Case{7, "7"}, Case{255, "255"}, Case{-5, "-5"}, Case{12345678, "12345678"},
                         Case{123456789, "---"}, Case{-12345678, "---"}}) {
        EXPECT_EQ(written([&](char* b) { int2string(c.value, b, kVstMaxParamStrLen); }),
                  std::string(c.text) + '\0' + std::string(16 - std::strlen(c.text) - 1, '#'))
            << c.value;
    }
}

// A host that set a locale with a decimal comma for its own number texts.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // Built from the system's locale sources into a folder of our own.
        folder = std::filesystem::path(std::getenv("HOME")) / "locales";
        std::filesystem::create_directories(folder);
        const std::string build =
            "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no locale sources to build de_DE.UTF-8 from";
        setenv("LOCPATH", folder.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        char probe[8];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        ASSERT_STREQ(probe, "0,5") << "the locale is in force";
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    std::filesystem::path folder;
};

TEST_F(DecimalCommaLocale, NumberTextsKeepTheirPoint) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c : {Case{0.5f, "0.500000"}, Case{0.99999994f, "0.999999"}, Case{12.345678f, "12.34567"},
                         Case{-0.5f, "-0.50000"}, Case{1234567.0f, "1234567."}, Case{1e9f, "---"}}) {
        EXPECT_EQ(written([&](char* b) { float2string(c.value, b, kVstMaxParamStrLen); }),
                  std::string(c.text) + '\0' + std::string(16 - std::strlen(c.text) - 1, '#'))
            << c.value;
    }
    EXPECT_EQ(written([&](char* b) { int2string(-1234567, b, kVstMaxParamStrLen); }),
              std::string("-1234567") + '\0' + std::string(7, '#'));

    QuorbelProbe p;
    p.set(kDelayType, 0.5f);
    p.set(kDelayTime, 0.5f);
    p.set(kDelayWet, 0.25f);
    EXPECT_EQ(written([&](char* b) { p.getParameterDisplay(kDelayTime, b); }), field("0.500000"));
    EXPECT_EQ(written([&](char* b) { p.getParameterDisplay(kDelayWet, b); }), field("0.250000"));
}

}  // namespace
