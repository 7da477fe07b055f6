// Stand-in parameter model until the full one lands: polyphony and bend range.
#include <algorithm>
#include <cmath>

#include "synth/quorbel_vst.h"

void QuorbelVST::setParameter(VstInt32 index, float value) {
    // The host entry points take engineLock and then call the unlocked applyParameter and
    // readParameter. applyProgram calls applyParameter while already holding that lock.
    std::lock_guard<std::mutex> engine(engineLock);
    applyParameter(index, value);
}

float QuorbelVST::getParameter(VstInt32 index) {
    std::lock_guard<std::mutex> engine(engineLock);
    return readParameter(index);
}

void QuorbelVST::applyParameter(int index, float value) {
    // A NaN value changes nothing. Any other value is clamped to 0..1.
    if (std::isnan(value)) return;
    const float x = std::clamp(value, 0.0f, 1.0f);
    // The product is truncated. For example, 0.5 gives polyphony 4 and 1.0 gives 8.
    if (index == 57) polyphony = static_cast<int>(x * 8.0f);
    // Every voice gets the same bend range. readParameter reads it back from voices[0] only.
    if (index == 96)
        for (CFmVoice& v : voices) v.bendRange = static_cast<int>(x * 127.0f);
}

float QuorbelVST::readParameter(int index) {
    if (index == 57) return static_cast<float>(polyphony) / 8.0f;
    if (index == 96) return static_cast<float>(voices[0].bendRange) / 127.0f;
    // Every index other than 57 and 96 reads back as 0.
    return 0.0f;
}
