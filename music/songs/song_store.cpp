// The song store: the slots, their construction, and the resets of a slot, its
// header and the FM channels it plays on.
#include "music/songs/song_store.h"

#include <algorithm>

#include "music/host/channel_midi.h"
#include "music/host/host_slots.h"

// The member initialisers supply every starting value; ConstructSongSlot sets them again at
// start-up.
SongSlot::SongSlot() = default;

SongSlot gSongSlots[kSongSlotCount];

// There are five rows of 11 values: the voice-wide row, then operators 1 to 4, which makes 55 =
// kFmVoiceParamCount.
const int kDefaultFmVoice[kFmVoiceParamCount] = {
    2,  7,  15, 0, 0,  0,  0, 0, 0, 3, 0,   // voice-wide
    31, 4,  2,  4, 11, 26, 1, 1, 6, 0, 0,   // operator 1
    31, 0,  0,  4, 0,  47, 1, 8, 0, 2, 0,   // operator 2
    31, 31, 8,  4, 0,  41, 1, 1, 7, 0, 0,   // operator 3
    20, 31, 3,  6, 0,  0,  1, 2, 0, 0, 0,   // operator 4
};

namespace {

// The plug-in parameters a reset sets directly on each FM channel's instance.
enum ResetParam : int {
    kParamNoiseOn = 55,
    kParamPolyphony = 57,
    kParamGlobalFilterOn = 63,
    kParamChorusOn = 68,
    kParamDelayOn = 74,
    kParamVibratoOn = 80,
    kParamGlobalFilterLfoOn = 85,
    kParamVoiceFilterOn = 89,
    kParamBendRange = 96,
    kParamResetVoices = 103,
};

// Built in slot order during static initialisation, right after the slots
// themselves, before the program entry runs.
const bool kSongSlotsBuilt = (InitSongSlots(), true);

// Every event becomes the default EV_END at time 0, so the list reads as empty from its first
// entry.
void resetEvents(SongEvent* events) { std::fill_n(events, kEventsPerTrack, SongEvent{}); }

// The fields that have a value after a reset; the others keep theirs.
void resetTrack(TrackRecord& track) {
    // A default-built record supplies the reset values. Fields not copied here, such as
    // timeOffset, ended, halted, soundingNotes, velList and the glide and LFO working values, keep
    // what they held.
    const TrackRecord fresh;
    track.muted = fresh.muted;
    track.defaultLength = fresh.defaultLength;
    track.volume = fresh.volume;
    track.pan = fresh.pan;
    track.mixVolume = fresh.mixVolume;
    track.mixPan = fresh.mixPan;
    track.nextEvent = fresh.nextEvent;
    track.program = fresh.program;
    track.detune = fresh.detune;
    track.transpose = fresh.transpose;
    track.loopStartTime = fresh.loopStartTime;
    track.portaOn = fresh.portaOn;
    track.lfoOn = fresh.lfoOn;
    track.velListOn = fresh.velListOn;
}

void resetFmChannel(int channel) {
    // A channel's instrument is the first of its kSlotsPerChannel host slots, at index
    // kSlotsPerChannel × channel.
    HostSlot& instrument = gHostSlots[kSlotsPerChannel * channel];
    AEffect* effect = instrument.effect;
    // Without a loaded plug-in, only the bend and the host-slot pan are reset.
    if (effect) {
        for (int index : {kParamResetVoices, kParamPolyphony, kParamBendRange})
            effect->setParameter(effect, index, 1.0f);
    }
    // The bend is centred whether or not a plug-in instance exists.
    SendPitchBend(channel, 0);
    instrument.pan = 64;
    if (effect) {
        for (int index : {kParamVoiceFilterOn, kParamGlobalFilterOn, kParamChorusOn, kParamDelayOn,
                          kParamVibratoOn, kParamGlobalFilterLfoOn, kParamNoiseOn})
            effect->setParameter(effect, index, 0.0f);
    }
}

}  // namespace

void InitSongSlots() {
    // kSongSlotsBuilt calls this during static initialisation. gSongSlots is defined earlier in
    // the same file, so it is already constructed by then, and any later call returns at once.
    static bool built = false;
    if (built) return;
    for (SongSlot& slot : gSongSlots) ConstructSongSlot(slot);
    built = true;
}

void ConstructSongSlot(SongSlot& slot) {
    for (SongEvent* track : slot.events) resetEvents(track);
    // All 19 records are reset, including the two bus channels and the master, not only the 16
    // tracks.
    std::fill(std::begin(slot.tracks), std::end(slot.tracks), TrackRecord{});
    std::fill(std::begin(slot.pcmVoices), std::end(slot.pcmVoices), PcmVoice{});
    for (SongVoice& voice : slot.songVoices) {
        voice.defined = false;
        std::copy(std::begin(kDefaultFmVoice), std::end(kDefaultFmVoice), voice.params);
    }
    std::fill(std::begin(slot.effectPresets), std::end(slot.effectPresets), EffectPreset{});
    // On the first build every bank buffer is still null, so the release inside ResetSongHeader
    // deletes nothing.
    ResetSongHeader(slot);
}

void ReleaseBankBuffers(SongSlot& slot) {
    for (int i = 0; i < kSampleBankEntries; ++i) {
        // delete[] on a null pointer does nothing. Setting each pointer to null afterwards makes a
        // second release harmless.
        delete[] slot.bankBuffers[i];
        slot.bankBuffers[i] = nullptr;
        slot.bankSampleCounts[i] = 0;
    }
    slot.bankLastIndex = 0;
}

void ResetSongHeader(SongSlot& slot) {
    slot.loaded = false;
    slot.playing = false;
    slot.ended = false;
    slot.endLatch = false;
    slot.header.tempo = 120;
    slot.header.volumeScale = 1.0f;
    slot.sampleSource = SOURCE_LIST;
    // Setting the count to 0 empties the list without touching the stored handles.
    slot.listCount = 0;
    ReleaseBankBuffers(slot);
}

void ResetSongSlot(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kSongSlotCount) return;
    SongSlot& slot = gSongSlots[slotIndex];
    ResetSongHeader(slot);
    for (int t = 0; t < kTrackCount; ++t) {
        resetTrack(slot.tracks[t]);
        resetEvents(slot.events[t]);
        // Only tracks 0..7 drive an FM channel, and the channel number is the track index.
        if (t < kFmTrackCount) resetFmChannel(t);
    }
}
