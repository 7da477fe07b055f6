// Sampled voices rendered into the channel buffers: list sounds frame for frame,
// bank entries at their own rate, with volume and pan.
#include "music/playing/pcm_voices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "music/playing/audio_timer.h"
#include "music/playing/mix_laws.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

// x truncated toward zero. Sample values times gains stay far inside the range
// of int64, where the conversion truncates; beyond it std::trunc does.
inline double truncate(double x) {
    constexpr double kExact = 4.0e18;
    return std::fabs(x) < kExact ? static_cast<double>(static_cast<int64_t>(x)) : std::trunc(x);
}

// Applies a sampled voice's pan p (0..127, 64 the centre) to a and b.
inline void pan(int p, double& a, double& b) {
    if (p < 64) b = p == 0 ? 0.0 : truncate(b * p / 64);
    if (p > 64) a = p == 127 ? 0.0 : truncate(a * (128 - p) / 63);
}

// The frames of this call before the voice's sample ends: source frame i of
// output frame count is position + count for a list sound, trunc((position
// + count) / ratio) for a bank entry, and the voice ends at the first i at or
// past its length.
int framesBeforeEnd(const PcmVoice& voice, bool bank) {
    int n = 0;
    if (!bank) {
        n = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(voice.length) - voice.position, 0,
                                                 TICK_FRAMES));
    } else {
        while (n < TICK_FRAMES &&
               static_cast<int>((voice.position + n) / kBankPlaybackRatio) < voice.length)
            ++n;
    }
    return n;
}

void render(const SongSlot& slot, PcmVoice& voice) {
    float* out = gChannelBuffers[voice.mixerChannel];
    const int p = std::clamp(voice.pan, 0, 127);
    const bool bank = slot.sampleSource == SOURCE_BANK;
    const int n = framesBeforeEnd(voice, bank);
    if (bank) {
        const int16_t* samples = slot.bankBuffers[voice.sampleIndex];
        // Linear, unity at 256; a negative volume is silence, as it is for
        // list voices.
        const double gain = std::max(voice.volume, 0) * (1.0 / 256);
        for (int count = 0; count < n; ++count) {
            const int i = static_cast<int>((voice.position + count) / kBankPlaybackRatio);
            double a = truncate(samples[i] * gain);
            double b = a;
            pan(p, a, b);
            out[2 * count] += static_cast<float>(a) / 32767.0f;
            out[2 * count + 1] += static_cast<float>(b) / 32767.0f;
        }
    } else {
        // The list law has no upper limit; far above unity (where every
        // sample but 0 saturates the output anyway) the gain is held at 2^60,
        // so that it stays finite and a silent sample stays 0.
        constexpr double kMaxListGain = 1152921504606846976.0;
        const double gain = std::min(ListVoiceGain(voice.volume), kMaxListGain);
        for (int count = 0; count < n; ++count) {
            int first = 0, second = 0;
            kit::PcmReadFrame(voice.sampleIndex, voice.position + count, first, second);
            if (voice.channels == 1) second = first;
            double a = truncate(first * gain);
            double b = truncate(second * gain);
            pan(p, a, b);
            out[2 * count] += static_cast<float>(a) / 32767.0f;
            out[2 * count + 1] += static_cast<float>(b) / 32767.0f;
        }
    }
    if (n < TICK_FRAMES) voice.active = false;
}

}  // namespace

void RenderPcmVoices(int slotIndex) {
    SongSlot& slot = gSongSlots[slotIndex];
    for (PcmVoice& voice : slot.pcmVoices) {
        if (!voice.active) continue;
        // A voice whose channel or bank entry is gone ends in silence.
        const bool bank = slot.sampleSource == SOURCE_BANK;
        const bool playable =
            voice.mixerChannel >= 0 && voice.mixerChannel < kMixerChannelCount &&
            (!bank || (voice.sampleIndex >= 0 && voice.sampleIndex < kSampleBankEntries &&
                       slot.bankBuffers[voice.sampleIndex] &&
                       voice.length <= slot.bankSampleCounts[voice.sampleIndex]));
        if (playable) {
            render(slot, voice);
        } else {
            voice.active = false;
        }
        voice.position += TICK_FRAMES;
    }
}
