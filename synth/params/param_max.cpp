// The parameter scales' values and their conversions.
#include "synth/params/param_max.h"

const float kParamMax[kParamCount] = {
    7, 7, 15, 3, 3, 1, 255, 127, 127, 7, 3,                      // 0-10 voice-wide
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,                    // 11-21 operator 1
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,                    // 22-32 operator 2
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,                    // 33-43 operator 3
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,                    // 44-54 operator 4
    1, 31, 8, 127, 127, 127, 127, 127,                           // 55-62 noise, polyphony, filter envelope
    8, 127, 127, 127, 127,                                       // 63-67 global filter
    3, 127, 127, 127, 127, 127,                                  // 68-73 chorus
    3, 999, 127, 127, 127, 127,                                  // 74-79 delay
    1, 3, 127, 127, 127,                                         // 80-84 vibrato
    1, 3, 127, 127,                                              // 85-88 LF2
    8, 127, 127, 127, 127, 127,                                  // 89-94 voice filter
    1, 127,                                                      // 95-96 key sync, bend range
};

int voiceParamInt(float x, float maximum) {
    const float scaled = x * maximum + 0.0001f;
    return static_cast<int>(scaled);
}

float voiceParamValue(int n, float maximum) { return static_cast<float>(n) / maximum; }
