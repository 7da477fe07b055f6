// The 292 factory programs: a name and an FM voice (`FmVoiceParams`, the
// integer values of parameters 0 to 54) for each program number.
//
// In every voice the value at index 2 (OM) is 15, indexes 3 to 10 (pan and
// the chip LFO) are 0 and the four operator waveforms (21, 32, 43, 54) are 0
// (sine); every value lies within 0 and its parameter's maximum.
#pragma once

#include "synth/params/fm_voice_params.h"
#include "synth/bank/program_bank.h"

// Zero-padded names, 8-bit text (UTF-8 here); the longest has 22 bytes.
extern const char kFactoryPresetNames[kNumPrograms][kProgramNameSize];

extern const FmVoiceParams kFactoryPresetParams[kNumPrograms];
