// Parses arbitrary bytes as a WAVE file through the kit's one WAVE reader.
#include <cstdint>
#include <cstdlib>

#include "platform/kit/sound/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::WaveSound sound;
    if (!kit::ParseWave(data, size, sound)) {
        if (!sound.samples.empty()) std::abort();
        return 0;
    }
    const bool whole = sound.channels >= 1 && sound.channels <= 2 && (sound.bits == 8 || sound.bits == 16) &&
                       sound.rate >= kit::kMinWaveRate && sound.rate <= kit::kMaxWaveRate &&
                       sound.samples.size() == size_t(sound.frames) * size_t(sound.channels);
    // Never more samples than the file holds bytes of them.
    if (!whole || size_t(sound.frames) * size_t(sound.channels) * size_t(sound.bits / 8) > size) std::abort();
    return 0;
}
