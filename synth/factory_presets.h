// The 292 factory programs: a name and an FM voice (`FmVoiceParams`, the
// integer values of parameters 0 to 54) for each program number.
//
// In every voice the value at index 2 (OM) is 15, indexes 3 to 10 (pan and
// the chip LFO) are 0 and the four operator waveforms (21, 32, 43, 54) are 0
// (sine); every value lies within 0 and its parameter's maximum.
#pragma once

#include <cstdint>

#include "synth/program_bank.h"

constexpr int kNumVoiceParams = 55;

// Zero-padded names, 8-bit text (UTF-8 here); the longest has 22 bytes.
extern const char kFactoryPresetNames[kNumPrograms][kProgramNameSize];

// Per row: algorithm, feedback, OM, pan, the seven chip LFO values, then
// operators 1 to 4, each AR DR SR RR SL TL KS ML DT1 DT2 waveform.
extern const int32_t kFactoryPresetParams[kNumPrograms][kNumVoiceParams];

// The largest integer of each of parameters 0 to 54; a voice value n becomes
// the parameter value n / max.
extern const float kVoiceParamMax[kNumVoiceParams];
