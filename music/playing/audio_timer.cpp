// InitMusicSystem and the audio timer's call: songs stepped, instruments and
// sampled voices rendered, channels mixed through their inserts and faders into
// the sound player.
#include "music/playing/audio_timer.h"

#include <algorithm>
#include <mutex>

#include "music/host/channel_inserts.h"
#include "music/host/host_slots.h"
#include "music/playing/mix_laws.h"
#include "music/playing/pcm_voices.h"
#include "music/playing/sequencer.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/sound_player.h"

int gSoundPlayer = -1;
int gAudioTimer = 0;
float gChannelBuffers[kMixerChannelCount][TICK_FRAMES * 2];

namespace {

float gMaster[TICK_FRAMES * 2];

// An FM channel's instrument renders one tick with its MIDI; its output goes
// into the channel's buffer at the channel's volume and pan.
void renderInstrument(int channel) {
    HostSlot& instrument = gHostSlots[kSlotsPerChannel * channel];
    if (!instrument.effect || !instrument.shared) return;
    FlushMidiEvents(instrument);
    float** out = ProcessSlotAudio(instrument);
    const float gain = FmChannelGain(instrument.volume);
    const int p = instrument.pan;
    float* buffer = gChannelBuffers[channel];
    for (int j = 0; j < TICK_FRAMES; ++j) {
        float left = out[0][j];
        float right = out[1][j];
        if (p > 64) {
            left *= static_cast<float>(127 - p) * (1.0f / 64);
        } else if (p < 64) {
            right *= static_cast<float>(p) * (1.0f / 64);
        }
        buffer[2 * j] = gain * left;
        buffer[2 * j + 1] = gain * right;
    }
}

// The balance of a fader: the left and right gains of mixPan.
void balance(const TrackRecord& fader, float& left, float& right) {
    left = std::min(1.0f, (1.0f - fader.mixPan) * 2.0f);
    right = std::min(1.0f, fader.mixPan * 2.0f);
}

}  // namespace

bool InitMusicSystem() {
    gSoundPlayer = kit::MakeStreamPlayer(2, 16, SAMPLE_RATE);
    kit::StartStream(gSoundPlayer);
    for (SongSlot& slot : gSongSlots) ReleaseBankBuffers(slot);
    return true;
}

void AudioTimerProc() {
    std::fill(std::begin(gMaster), std::end(gMaster), 0.0f);
    for (float* buffer : gChannelBuffers) std::fill_n(buffer, TICK_FRAMES * 2, 0.0f);
    {
        std::lock_guard<std::mutex> lock(gSequencerLock);
        for (int s = 0; s < kSongSlotCount; ++s)
            if (gSongSlots[s].playing) TickSong(s);
        for (int c = CH_FM_FIRST; c < CH_FM_FIRST + kFmChannelCount; ++c) renderInstrument(c);
        for (int s = 0; s < kSongSlotCount; ++s) RenderPcmVoices(s);
    }
    const TrackRecord* faders = gSongSlots[0].tracks;
    for (int c = 0; c < CH_MASTER; ++c) {
        float* buffer = gChannelBuffers[c];
        ProcessChannelInserts(c, buffer);
        const float mv = faders[c].mixVolume;
        float lg, rg;
        balance(faders[c], lg, rg);
        for (int j = 0; j < TICK_FRAMES; ++j) {
            gMaster[2 * j] += mv * buffer[2 * j] * lg;
            gMaster[2 * j + 1] += buffer[2 * j + 1] * mv * rg;
        }
    }
    ProcessChannelInserts(CH_MASTER, gMaster);
    const float mv = faders[CH_MASTER].mixVolume;
    float lg, rg;
    balance(faders[CH_MASTER], lg, rg);
    for (int j = 0; j < TICK_FRAMES; ++j) {
        const int left = ToOutputSample(lg * (mv * gMaster[2 * j]));
        const int right = ToOutputSample(rg * (mv * gMaster[2 * j + 1]));
        kit::AppendFrame(gSoundPlayer, left, right);
    }
}
