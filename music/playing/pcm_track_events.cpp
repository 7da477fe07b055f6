// The sampled-voice track handlers: list and bank voices started from notes.
#include "music/playing/pcm_track_events.h"

#include <algorithm>

#include "music/playing/track_events.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

constexpr int kBankKeyOffset = 12;  // bank keys are one octave above song keys

// Truncates toward zero: 101 x 0.5 gives 50.
int scaled(int volume, float scale) { return static_cast<int>(static_cast<float>(volume) * scale); }

// Plays the first list entry whose key matches, on the first inactive voice of the slot's shared
// pool; the note is dropped when no entry matches or no voice is free.
void startListVoice(SongSlot& slot, TrackRecord& track, int trackIndex, int key) {
    // A negative listCount searches nothing; one above kSampleListEntries is cut down to it.
    const int count = std::clamp(slot.listCount, 0, kSampleListEntries);
    const int16_t* keys = slot.listKeys;
    const int entry = static_cast<int>(std::find(keys, keys + count, key) - keys);
    if (entry == count) return;
    PcmVoice* voice = std::find_if(std::begin(slot.pcmVoices), std::end(slot.pcmVoices),
                                   [](const PcmVoice& v) { return !v.active; });
    if (voice == std::end(slot.pcmVoices)) return;
    // The velocity list steps only once a voice is sure to start, so dropped notes use up no
    // entries.
    const int volume = track.velListOn ? StepVelocityList(track) : track.volume;
    voice->active = true;
    voice->volume = scaled(volume, slot.header.volumeScale);
    voice->pan = track.pan;
    voice->sampleIndex = slot.listHandles[entry];
    // A negative frame count becomes 0, and the voice then ends on its first render.
    voice->length = std::max(kit::PcmFrames(voice->sampleIndex), 0);
    voice->channels = slot.listChannelCounts[entry];
    voice->position = 0;
    voice->mixerChannel = trackIndex;
}

// A bank voice always takes the voice numbered after its track, so a new note cuts off that
// track's previous one; it ignores the velocity list.
void startBankVoice(SongSlot& slot, TrackRecord& track, int trackIndex, int key) {
    // Entries whose buffer is gone (or never came) match no key.
    const int last = std::min(slot.bankLastIndex, kSampleBankEntries - 1);
    int entry = 0;
    while (entry <= last && !(slot.bankKeys[entry] == key && slot.bankBuffers[entry])) ++entry;
    if (entry > last) return;
    PcmVoice& voice = slot.pcmVoices[trackIndex];
    voice.active = true;
    voice.volume = scaled(track.volume, slot.header.volumeScale);
    voice.pan = track.pan;
    // Here sampleIndex is the bank entry, which RenderPcmVoices checks against bankBuffers.
    voice.sampleIndex = entry;
    voice.length = slot.bankSampleCounts[entry];
    voice.channels = 1;
    voice.position = 0;
    voice.mixerChannel = trackIndex;
}

}  // namespace

void HandlePcmTrackEvent(int trackIndex, int slotIndex) {
    SongSlot& slot = gSongSlots[slotIndex];
    TrackRecord& track = slot.tracks[trackIndex];
    const SongEvent& event = slot.events[trackIndex][track.nextEvent];
    const int value = event.value;
    switch (event.type) {
    case EV_PAN:
        track.pan = value;
        break;
    case EV_VOLUME:
        track.volume = VolumeLevel(kPcmVolumeLevels, value) * 2;
        break;
    case EV_VOLUME_UP:
        // Steps change the volume by value itself, whereas EV_VOLUME and EV_FINE_VOLUME double it.
        track.volume += value;
        break;
    case EV_VOLUME_DOWN:
        track.volume -= value;
        break;
    case EV_FINE_VOLUME:
        track.volume = value * 2;
        break;
    case EV_NOTE_ON:
        // A muted track starts no voice but still takes its volume, pan and transpose events.
        if (track.muted) break;
        if (slot.sampleSource == SOURCE_BANK) {
            // Example: value 48 with transpose 2 looks up bank key 62.
            startBankVoice(slot, track, trackIndex, value + track.transpose + kBankKeyOffset);
        } else {
            startListVoice(slot, track, trackIndex, value + track.transpose);
        }
        break;
    case EV_LOOP_BACK:
        JumpToLoopStart(slot, trackIndex);
        break;
    case EV_VELLIST_ON:
        track.velListOn = true;
        track.velIndex = 0;
        break;
    case EV_VELLIST_OFF:
        track.velListOn = false;
        break;
    case EV_TRANSPOSE:
        track.transpose = value;
        break;
    default:
        break;
    }
}
