// Role: the number formatting of the VST 2 base, for parameter display texts.
// Both write a text of at most maxLen characters and its terminating zero
// into text[0..maxLen]; a value whose text would not fit gives kNumberTooWide.
#pragma once

#include "vst2.h"

inline constexpr char kNumberTooWide[] = "---";

// Decimal digits with a leading minus; the value 0 gives the empty text.
void int2string(VstInt32 value, char* text, VstInt32 maxLen);

// Fixed point filling maxLen characters: the integer digits, a point and as
// many fraction digits as fit, truncated (0.5 gives "0.500000" at maxLen 8).
// Minus zero shows as zero; NaN and infinities give kNumberTooWide.
void float2string(float value, char* text, VstInt32 maxLen);
