// The audio device: its callback mixing the sources, opening and closing, and the
// capture of its output to a file.
#include "platform/kit/sound/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/kit/sound/wav_writer.h"

namespace kit {

namespace {

constexpr int kDeviceFrames = 1024;  // frames per device buffer, about 23 ms
constexpr int kCaptureChunk = 1024;  // frames mixed at once for the capture file

std::vector<AudioSource*> gSources;  // reserved so that attaching rarely allocates
SDL_AudioDeviceID gDevice = 0;
WavWriter gCapture;
bool gCapturing = false;
int32_t gMix[2 * std::max(kDeviceFrames, kCaptureChunk)];
int16_t gOut[2 * kCaptureChunk];

// Mixes count frames (at most the size of gMix) of every source into out,
// saturated to 16 bits. AudioLock held.
void mixSources(int16_t* out, int count, bool live) {
    std::fill_n(gMix, 2 * count, 0);
    for (AudioSource* source : gSources) source->mixInto(gMix, count, live);
    for (int i = 0; i < 2 * count; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(gMix[i], -32768, 32767));
}

void deviceCallback(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    int frames = bytes / 4;
    std::lock_guard<std::mutex> lock(AudioLock());
    while (frames > 0) {
        const int n = std::min(frames, kDeviceFrames);
        mixSources(out, n, true);
        out += 2 * n;
        frames -= n;
    }
}

void closeDevice() {
    if (!gDevice) return;
    SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

std::mutex& AudioLock() {
    static std::mutex lock;
    return lock;
}

bool OpenAudioDevice() {
    {
        std::lock_guard<std::mutex> lock(AudioLock());
        if (gCapturing) return false;
    }
    if (gDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gDevice) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(gDevice, 0);
    return true;
}

void CloseAudioDevice() { closeDevice(); }

void AttachAudioSource(AudioSource* source) {
    std::lock_guard<std::mutex> lock(AudioLock());
    if (std::find(gSources.begin(), gSources.end(), source) == gSources.end())
        gSources.push_back(source);
}

void DetachAudioSource(AudioSource* source) {
    std::lock_guard<std::mutex> lock(AudioLock());
    gSources.erase(std::remove(gSources.begin(), gSources.end(), source), gSources.end());
}

bool StartAudioCapture(const std::string& path) {
    closeDevice();
    std::lock_guard<std::mutex> lock(AudioLock());
    gCapturing = gCapture.open(path);
    return gCapturing;
}

bool StopAudioCapture() {
    std::lock_guard<std::mutex> lock(AudioLock());
    const bool wasCapturing = gCapturing;
    gCapturing = false;
    return gCapture.close() && wasCapturing;
}

bool CapturingAudio() { return gCapturing; }

void CaptureAudioFrames(int count) {
    if (!gCapturing) return;
    while (count > 0) {
        const int n = std::min(count, kCaptureChunk);
        mixSources(gOut, n, false);
        gCapture.write(gOut, n);
        count -= n;
    }
}

}  // namespace kit
