// FmVoiceParams: one FM voice as 55 integers in the order of parameters 0 to
// 54: algorithm, feedback, nine further voice-wide values (OM, PAN, LFO wave,
// LFO sync, LFO speed, PMD, AMD, PMS, AMS), then four operators of eleven
// values each (AR, DR, SR, RR, SL, TL, KS, ML, DT1, DT2, waveform).
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kFmVoiceParamCount = 55;

using FmVoiceParams = std::array<std::int32_t, kFmVoiceParamCount>;
