// The mixer's level and pan laws and the 16-bit conversion.
#include "music/playing/mix_laws.h"

#include <cmath>

float FmChannelGain(int volume) {
    // Volume 256 gives exponent 0 and gain 1.0; volume 240 gives (1024 - 960) x -16 / 1024 = -1
    // and gain 0.5.
    const float exponent = static_cast<float>((1024 - 4 * volume) * -16) * (1.0f / 1024.0f);
    return std::floor(std::pow(2.0f, exponent) * 1024.0f) * (1.0f / 1024.0f);
}

double ListVoiceGain(int volume) {
    const double exponent = (4.0 * volume - 1024.0) * 16.0 * (1.0 / 1024.0);
    return std::floor(std::pow(2.0, exponent) * 1024.0) * (1.0 / 1024.0);
}

int ToOutputSample(float x) {
    // NaN fails every comparison below, so it has to be caught first.
    if (std::isnan(x)) return -32768;
    const float v = x * 32767.0f;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return static_cast<int>(v);
}
