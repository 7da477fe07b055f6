// ParamIndex: the index space of setParameter and getParameter. 0 to 96 are
// the automatable parameters, 97 is accepted and ignored, and 98 to 103 are
// commands that act only on the value 1.0.
//
// The first kFmVoiceParamCount parameters are one FM voice in the order of
// FmVoiceParams: the voice-wide values, then four operators of
// kOpParamStride parameters each. An operator's parameter is the first of its
// block plus its OperatorParam.
#pragma once

#include <cstdint>

#include "synth/params/fm_voice_params.h"
#include "synth/params/param_max.h"

// A parameter's place within an operator's block.
enum OperatorParam : int32_t {
    kOpAttackRate,
    kOpDecayRate,
    kOpSustainRate,
    kOpReleaseRate,
    kOpSustainLevel,
    kOpTotalLevel,
    kOpKeyScale,
    kOpMultiple,
    kOpDetune1,
    kOpDetune2,
    kOpWaveform,
    kOpParamStride,  // parameters per operator
};

enum ParamIndex : int32_t {
    // 0-10: voice-wide values of the FM voice
    kAlgorithm = 0,
    kFeedback,
    kOperatorMask,  // held and read back only
    kPan,           // held and read back only
    kChipLfoWave,
    kChipLfoSync,  // held and read back only
    kChipLfoSpeed,
    kChipLfoPmd,
    kChipLfoAmd,
    kChipLfoPms,
    kChipLfoAms,

    // 11-54: operators 1 to 4
    kOp1AttackRate = 11,
    kOp1DecayRate,
    kOp1SustainRate,
    kOp1ReleaseRate,
    kOp1SustainLevel,
    kOp1TotalLevel,
    kOp1KeyScale,
    kOp1Multiple,
    kOp1Detune1,
    kOp1Detune2,
    kOp1Waveform,
    kOp2AttackRate = 22,
    kOp2DecayRate,
    kOp2SustainRate,
    kOp2ReleaseRate,
    kOp2SustainLevel,
    kOp2TotalLevel,
    kOp2KeyScale,
    kOp2Multiple,
    kOp2Detune1,
    kOp2Detune2,
    kOp2Waveform,
    kOp3AttackRate = 33,
    kOp3DecayRate,
    kOp3SustainRate,
    kOp3ReleaseRate,
    kOp3SustainLevel,
    kOp3TotalLevel,
    kOp3KeyScale,
    kOp3Multiple,
    kOp3Detune1,
    kOp3Detune2,
    kOp3Waveform,
    kOp4AttackRate = 44,
    kOp4DecayRate,
    kOp4SustainRate,
    kOp4ReleaseRate,
    kOp4SustainLevel,
    kOp4TotalLevel,
    kOp4KeyScale,
    kOp4Multiple,
    kOp4Detune1,
    kOp4Detune2,
    kOp4Waveform,

    // 55-57: operator 4's noise, the voices in use
    kNoiseSwitch = 55,
    kNoiseFrequency,
    kPolyphony,

    // 58-62: the voice filter's envelope
    kFilterEnvAttack = 58,
    kFilterEnvDecay,
    kFilterEnvSustain,
    kFilterEnvRelease,
    kFilterEnvSustainLevel,

    // 63-67: the global filter
    kGlobalFilterType = 63,
    kGlobalFilterFreq,
    kGlobalFilterResonance,
    kGlobalFilterBandwidth,
    kGlobalFilterGain,

    // 68-73: the chorus
    kChorusType = 68,
    kChorusDepth,
    kChorusRate,
    kChorusFeedback,
    kChorusLevel,
    kChorusSpread,

    // 74-79: the delay
    kDelayType = 74,
    kDelayTime,
    kDelayFeedback,
    kDelayTone,
    kDelayWet,
    kDelaySpread,

    // 80-84: the vibrato LFO of every voice
    kVibratoSwitch = 80,
    kVibratoType,
    kVibratoDelay,
    kVibratoDepth,
    kVibratoRate,

    // 85-88: the second LFO, which sweeps the global filter
    kLfo2Switch = 85,
    kLfo2Type,
    kLfo2Depth,
    kLfo2Rate,

    // 89-94: the voice filter
    kVoiceFilterType = 89,
    kVoiceFilterFreq,
    kVoiceFilterResonance,
    kVoiceFilterBandwidth,
    kVoiceFilterGain,
    kFilterEnvAmount,

    // 95-96: oscillator key sync and pitch-bend range of every voice
    kOscKeySync = 95,
    kPitchBendRange,

    kParamIgnored = 97,
    kCmdSaveBank = 98,
    kCmdLoadBank = 99,
    kCmdRenameProgram = 100,
    kCmdPrevProgram = 101,
    kCmdNextProgram = 102,
    kCmdResetVoices = 103,
};

// Every group follows the one before without a gap.
static_assert(kChipLfoAms + 1 == kOp1AttackRate && kOp1Waveform + 1 == kOp2AttackRate &&
              kOp2Waveform + 1 == kOp3AttackRate && kOp3Waveform + 1 == kOp4AttackRate &&
              kOp4Waveform + 1 == kNoiseSwitch && kPolyphony + 1 == kFilterEnvAttack &&
              kFilterEnvSustainLevel + 1 == kGlobalFilterType && kGlobalFilterGain + 1 == kChorusType &&
              kChorusSpread + 1 == kDelayType && kDelaySpread + 1 == kVibratoSwitch &&
              kVibratoRate + 1 == kLfo2Switch && kLfo2Rate + 1 == kVoiceFilterType &&
              kFilterEnvAmount + 1 == kOscKeySync && kPitchBendRange + 1 == kParamIgnored);
static_assert(kOp2AttackRate - kOp1AttackRate == kOpParamStride);
static_assert(kOp4Waveform + 1 == kFmVoiceParamCount);
static_assert(kPitchBendRange + 1 == kParamCount);
