/*
 * Mixes each song slot's active sampled voices into their mixer channel buffers, one tick per
 * call. Bank voices read 16-bit samples from the slot's bank buffers, stepping by
 * kBankPlaybackRatio; list voices read frames through the kit, a mono voice copied to both sides.
 * Each sample is scaled, truncated, panned, divided by 32767 and added to the channel's
 * interleaved stereo buffer. A voice ends when its read index reaches its length.
 */
#include "music/pcm_voices.h"

#include <algorithm>
#include <cmath>

#include "music/audio_timer.h"
#include "music/mix_laws.h"
#include "music/song_store.h"
#include "platform/kit/pcm_sound.h"

namespace {

// Applies a sampled voice's pan p (0..127, 64 the centre) to a and b.
void pan(int p, double& a, double& b) {
    // Pan cuts only one side: p = 32 halves b (32/64), p = 96 keeps 32/63 of a, and 0 or 127 mute
    // the far side.
    if (p < 64) b = p == 0 ? 0.0 : std::trunc(b * p / 64);
    if (p > 64) a = p == 127 ? 0.0 : std::trunc(a * (128 - p) / 63);
}

void render(const SongSlot& slot, PcmVoice& voice) {
    float* out = gChannelBuffers[voice.mixerChannel];
    const int p = std::clamp(voice.pan, 0, 127);
    const bool bank = slot.sampleSource == SOURCE_BANK;
    const int16_t* samples = bank ? slot.bankBuffers[voice.sampleIndex] : nullptr;
    const double listGain = ListVoiceGain(voice.volume);
    // A negative bank volume is silence, as it is for list voices.
    const double bankGain = std::max(voice.volume, 0) * (1.0 / 256);
    for (int count = 0; count < TICK_FRAMES; ++count) {
        const int frame = voice.position + count;
        // Frame positions are divided by kBankPlaybackRatio and truncated to give the bank sample
        // index.
        const int i = bank ? static_cast<int>(frame / kBankPlaybackRatio) : frame;
        if (i >= voice.length) {
            voice.active = false;
            break;
        }
        double a, b;
        if (bank) {
            a = b = std::trunc(samples[i] * bankGain);
        } else {
            int first = 0, second = 0;
            kit::PcmReadFrame(voice.sampleIndex, i, first, second);
            if (voice.channels == 1) second = first;
            a = std::trunc(first * listGain);
            b = std::trunc(second * listGain);
        }
        pan(p, a, b);
        out[2 * count] += static_cast<float>(a) / 32767.0f;
        out[2 * count + 1] += static_cast<float>(b) / 32767.0f;
    }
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
        // Advances a full tick even for a voice that ended or was found unplayable.
        voice.position += TICK_FRAMES;
    }
}
