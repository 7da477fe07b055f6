#include "platform/kit/sound_effect.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/kit/audio_device.h"
#include "platform/kit/resolve_path.h"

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

// Converts count frames of SDL's sample format to 16-bit stereo: 8-bit
// samples are widened (x - 128) * 256, mono is copied to both sides. False
// for formats other than 8 or 16 bits in one or two channels.
bool toStereo16(const SDL_AudioSpec& format, const Uint8* data, Uint32 bytes, std::vector<int16_t>& out) {
    const bool eight = format.format == AUDIO_U8;
    if ((!eight && format.format != AUDIO_S16SYS) || format.channels < 1 || format.channels > 2) return false;
    const size_t sampleBytes = eight ? 1 : 2;
    const size_t frames = bytes / (sampleBytes * format.channels);
    out.resize(2 * frames);
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            const size_t i = f * format.channels + static_cast<size_t>(std::min<int>(c, format.channels - 1));
            int16_t s;
            if (eight) {
                s = static_cast<int16_t>((data[i] - 128) * 256);
            } else {
                std::memcpy(&s, data + 2 * i, 2);
            }
            out[2 * f + static_cast<size_t>(c)] = s;
        }
    }
    return true;
}

// Resamples 16-bit stereo frames from rate to the output's rate.
bool resample(std::vector<int16_t>& frames, int rate) {
    if (rate == kAudioRate) return true;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, rate, AUDIO_S16SYS, 2, kAudioRate) < 0) return false;
    const int bytes = static_cast<int>(frames.size() * 2);
    std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), frames.data(), static_cast<size_t>(bytes));
    cvt.buf = work.data();
    cvt.len = bytes;
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    frames.resize(static_cast<size_t>(cvt.len_cvt) / 4 * 2);
    std::memcpy(frames.data(), work.data(), frames.size() * 2);
    return true;
}

// The file as 44,100 Hz 16-bit stereo frames; false when it is no PCM WAV of
// 8 or 16 bits in one or two channels.
bool loadFrames(const std::string& path, std::vector<int16_t>& frames) {
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(ResolvePath(path).c_str(), &format, &data, &bytes)) return false;
    const bool ok = toStereo16(format, data, bytes, frames) && resample(frames, format.freq);
    SDL_FreeWAV(data);
    return ok;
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
