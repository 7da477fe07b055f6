// Stand-in until the FM engine lands: the fields and operations of the real
// engine that the plug-in object uses, rendering silence.
#pragma once

#include <array>
#include <cstdint>

#include "synth/biquad.h"

inline constexpr int kDetune2Offsets[4] = {0, 384, 500, 608};
// One entry per SL value; levels rise by 2 up to SL 14, and SL 15 jumps to 62, one below the 63
// that stepEnvelope treats as silence.
inline constexpr int gSustainLevelTable[16] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 62};
inline constexpr int kPmsMul[8] = {0, 1, 2, 4, 8, 16, 32, 32};
// Paired with kPmsMul by PMS 0 to 7: the multiplier stops at 32 for 6 and 7, where the shift grows
// instead.
inline constexpr int kPmsShift[8] = {0, 0, 0, 0, 0, 0, 1, 2};

using FmVoiceParams = std::array<int32_t, 55>;

struct EgStage {
    int mask = 0, phase = 0, increment = 0, target = 0;
};

struct CFmOperator {
    int attackRate = 31, decayRate = 10, sustainRate = 5, releaseRate = 12;
    int tlLevel = 0, multiple = 1, keyScale = 1, detune1 = 0, detune2Offset = 0;
    int waveform = 0;
    EgStage egStages[6];
    // A noisePeriod of 0 is what outputModulated reads as no noise.
    int noiseCounter = 0, noiseStep = 95108934, noisePeriod = 0;
    int feedbackShift = 31;
    int bend = 0;
    int noiseFrequency = 0;
    bool noiseEnabled = false;
    // The rate and detune updates do nothing, so changing a rate derives no state.
    void updateAttackRate() {}
    void updateDecayRate() {}
    void updateSustainRate() {}
    void updateReleaseRate() {}
    void updateDetune() {}
};

struct CFltEnv {
    double attackTime = 6060, decayTime = 6060, sustainTime = 6060, releaseTime = 6060;
    double sustainRatio = 0.5;
    double targetLevel = 0.5;
    int attackValue = 0, decayValue = 0, sustainValue = 0, releaseValue = 0, sustainLevelValue = 0;
    CBiquad filter;
    float amount = 0.5f;
    double sampleRate = 44100.0;
    void setFilterType(float v) { filter.setType(v); }
};

struct CVibLfo {
    bool on = false;
    int type = 1;
    double delayMs = 0, depth = 1.0, rate = 7.0;
};

struct CChipLfo {
    int pmMul = 0, pmShift = 0, amShift = 31, pmDepth = 0, pmd = 0, amd = 0;
    int period = 1 << 30, counter = 0, rateStep = 16, speed = 0, wave = 0;
    void selectWave() {}
    void updatePm() {}
    void updateAm() {}
};

class CFmVoice {
public:
    CFmVoice() { reset(); }
    int age = 0;
    int key = 0;
    int active = 0;  // 0 idle, 1 held, 2 released
    CFmOperator ops[4];
    FmVoiceParams params{};
    CFltEnv filterEnv;
    CVibLfo vibLfo;
    CChipLfo chipLfo;
    bool oscKeySync = true;
    int bendRange = 2;

    void reset() {
        // Laid out as FmVoiceParams: eleven voice-wide values with algorithm 4 first, then four
        // operator blocks of eleven.
        params = {4, 7, 15, 3, 0, 0, 0, 0, 0, 0, 0, 31, 0, 0, 4, 0, 27, 1, 1, 3, 0, 0,
                  21, 0, 0, 4, 0, 0, 1, 1, 3, 0, 0, 31, 0, 0, 4, 0, 27, 1, 1, 7, 0, 0,
                  31, 0, 0, 6, 0, 0, 1, 1, 7, 0, 0};
        // age and key keep their values.
        active = 0;
    }
    // Velocity is ignored.
    void noteOn(int k, int) {
        key = k;
        active = 1;
        age = 0;
    }
    // Only marks the voice released; nothing here but reset sets active back to 0.
    void noteOff() { active = 2; }
    double render() {
        // age counts rendered samples, and the sample is always silence.
        ++age;
        return 0.0;
    }
};
