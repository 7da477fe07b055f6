// The PCM sounds: WAVE files read (wave_file.h), kept by handle, and read frame
// by frame.
#include "platform/kit/sound/pcm_sound.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/sound/wave_file.h"

namespace kit {
namespace {

// A sound as read: interleaved samples at the 16-bit scale.
using PcmSound = WaveSound;

// A fixed table, so that a frame read never meets a table that grows. Handle
// h lives at index h - 1.
constexpr int kMaxSounds = 4096;
std::atomic<PcmSound*> gSounds[kMaxSounds];

PcmSound* find(int handle) {
    if (handle < 1 || handle > kMaxSounds) return nullptr;
    return gSounds[handle - 1].load(std::memory_order_acquire);
}

}  // namespace

int LoadPcm(const std::string& path) {
    auto sound = std::make_unique<PcmSound>();
    if (!ReadWaveFile(path, *sound)) return -1;
    for (int i = 0; i < kMaxSounds; ++i) {
        if (gSounds[i].load(std::memory_order_relaxed)) continue;
        gSounds[i].store(sound.release(), std::memory_order_release);
        return i + 1;
    }
    return -1;
}

int PcmFrames(int handle) {
    const PcmSound* sound = find(handle);
    return sound ? sound->frames : -1;
}

bool PcmFormat(int handle, int& channels, int& bits, int& rate) {
    const PcmSound* sound = find(handle);
    if (!sound) return false;
    channels = sound->channels;
    bits = sound->bits;
    rate = sound->rate;
    return true;
}

int PcmReadFrame(int handle, int index, int& a, int& b) {
    const PcmSound* sound = find(handle);
    if (!sound || index < 0 || index >= sound->frames) return -1;
    const int16_t* frame = sound->samples.data() + static_cast<size_t>(index) * sound->channels;
    a = frame[0];
    b = sound->channels == 2 ? frame[1] : frame[0];
    return 0;
}

void ReleasePcm(int handle) {
    if (handle < 1 || handle > kMaxSounds) return;
    delete gSounds[handle - 1].exchange(nullptr, std::memory_order_acq_rel);
}

void ReleaseAllPcm() {
    for (int h = 1; h <= kMaxSounds; ++h) ReleasePcm(h);
}

}  // namespace kit
