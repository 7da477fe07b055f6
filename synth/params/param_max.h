// The parameter scales. For the voice parameters 0 to 54 kParamMax[i] is the
// largest integer the parameter holds, and these conversions turn a
// normalised value into that integer and back; for 55 to 96 it is the scale
// by which the editor shows a value as an integer.
#pragma once

constexpr int kParamCount = 97;

extern const float kParamMax[kParamCount];

// int(x * maximum + 0.0001) in single precision: every n / maximum comes
// back as n, which the bare product would miss for some maxima (7 / 99).
int voiceParamInt(float x, float maximum);

// The normalised value that sends the integer n: n / maximum.
float voiceParamValue(int n, float maximum);
