// The sound effects: loaded, converted to the output's format and rate, and
// played as a source of the audio device.
#include "platform/kit/sound/sound_effect.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "platform/kit/sound/audio_device.h"
#include "platform/kit/sound/wave_file.h"

namespace kit {

namespace {

struct SoundEffect {
    std::vector<int16_t> frames;  // interleaved stereo at the output's rate
    int volume = 255;
    struct Copy {
        int position;  // next frame to play
        int volume;    // the volume when it started
        unsigned order;  // when it started: smaller is older
    };
    std::vector<Copy> copies;  // reserved for maxCopies, the copies sounding
    int maxCopies = 1;
};

class SoundEffects final : public AudioSource {
public:
    void mixInto(int32_t* mix, int count, bool) override {
        for (auto& [handle, effect] : sounds) {
            const int length = static_cast<int>(effect.frames.size() / 2);
            for (SoundEffect::Copy& copy : effect.copies) {
                const int n = std::min(count, length - copy.position);
                const int16_t* from = effect.frames.data() + 2 * static_cast<size_t>(copy.position);
                for (int i = 0; i < 2 * n; ++i) mix[i] += from[i] * copy.volume / 255;
                copy.position += n;
            }
            std::erase_if(effect.copies,
                          [length](const SoundEffect::Copy& c) { return c.position >= length; });
        }
    }

    std::map<int, SoundEffect> sounds;  // guarded by AudioLock
    int nextHandle = 1;
    unsigned starts = 0;
    bool attached = false;
};

SoundEffects gEffects;

// The sound's frames as 16-bit stereo: mono is copied to both sides.
std::vector<int16_t> toStereo(const WaveSound& sound) {
    std::vector<int16_t> out(2 * static_cast<size_t>(sound.frames));
    for (size_t f = 0; f < static_cast<size_t>(sound.frames); ++f) {
        const int16_t* frame = sound.samples.data() + f * static_cast<size_t>(sound.channels);
        out[2 * f] = frame[0];
        out[2 * f + 1] = frame[sound.channels - 1];
    }
    return out;
}

// Resamples 16-bit stereo frames from rate (a rate the reader accepts) to the
// output's rate; false when they are too many to convert in one pass.
bool resample(std::vector<int16_t>& frames, int rate) {
    if (rate == kAudioRate) return true;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, rate, AUDIO_S16SYS, 2, kAudioRate) < 0) return false;
    const size_t bytes = frames.size() * 2;
    const size_t growth = static_cast<size_t>(std::max(cvt.len_mult, 1));
    if (bytes > static_cast<size_t>(INT_MAX) / growth) return false;
    std::vector<Uint8> work(bytes * growth);
    std::memcpy(work.data(), frames.data(), bytes);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    frames.resize(static_cast<size_t>(cvt.len_cvt) / 4 * 2);
    std::memcpy(frames.data(), work.data(), frames.size() * 2);
    return true;
}

// The file as 16-bit stereo frames at the output's rate; false when the
// reader refuses it.
bool loadFrames(const std::string& path, std::vector<int16_t>& frames) {
    WaveSound sound;
    if (!ReadWaveFile(path, sound)) return false;
    frames = toStereo(sound);
    return resample(frames, sound.rate);
}

}  // namespace

int LoadSoundEffect(const std::string& path, int maxCopies) {
    SoundEffect effect;
    if (!loadFrames(path, effect.frames)) return -1;
    effect.maxCopies = std::max(maxCopies, 1);
    effect.copies.reserve(static_cast<size_t>(effect.maxCopies));
    OpenAudioDevice();
    int handle;
    bool attach;
    {
        std::lock_guard<std::mutex> lock(AudioLock());
        handle = gEffects.nextHandle++;
        gEffects.sounds.emplace(handle, std::move(effect));
        attach = !gEffects.attached;
        gEffects.attached = true;
    }
    if (attach) AttachAudioSource(&gEffects);
    return handle;
}

void SetSoundVolume(int handle, int volume0to255) {
    std::lock_guard<std::mutex> lock(AudioLock());
    auto it = gEffects.sounds.find(handle);
    if (it != gEffects.sounds.end()) it->second.volume = std::clamp(volume0to255, 0, 255);
}

void PlaySoundOnce(int handle) {
    std::lock_guard<std::mutex> lock(AudioLock());
    auto it = gEffects.sounds.find(handle);
    if (it == gEffects.sounds.end()) return;
    SoundEffect& effect = it->second;
    const SoundEffect::Copy copy{0, effect.volume, gEffects.starts++};
    if (static_cast<int>(effect.copies.size()) < effect.maxCopies) {
        effect.copies.push_back(copy);
        return;
    }
    *std::min_element(effect.copies.begin(), effect.copies.end(),
                      [](const auto& a, const auto& b) { return a.order < b.order; }) = copy;
}

void ReleaseSoundEffects() {
    std::map<int, SoundEffect> released;
    std::lock_guard<std::mutex> lock(AudioLock());
    released.swap(gEffects.sounds);
}

}  // namespace kit
