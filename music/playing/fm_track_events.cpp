// The FM track handlers: program, notes, portamento and the track's parameter,
// volume and pan events.
#include "music/playing/fm_track_events.h"

#include <algorithm>

#include "music/host/channel_midi.h"
#include "music/playing/effect_presets.h"
#include "music/host/host_slots.h"
#include "music/playing/track_events.h"
#include "synth/params/param_max.h"

namespace {

constexpr int kFullVelocity = 127;
constexpr int kTempoMin = 30;
constexpr int kTempoMax = 300;

// One FM event in context: its song slot, track record and channel.
struct FmEvent {
    SongSlot& slot;
    TrackRecord& track;
    const SongEvent& event;
    HostSlot& instrument;
    int channel;

    int key() const { return event.value + track.transpose; }

    void setParameter(int index, float value) const {
        if (AEffect* effect = instrument.effect) effect->setParameter(effect, index, value);
    }
    void bend(int value) const {
        setParameter(kParamBendRange, 1.0f);
        SendPitchBend(channel, value);
    }
    void applyVolume() const {
        const float scaled = static_cast<float>(track.volume) * slot.header.volumeScale;
        instrument.volume = static_cast<int>(std::clamp(scaled, 0.0f, 255.0f));
    }
    void restartLfoAtThisTick() const {
        track.lfoValue = 0.0f;
        track.lfoStartTick = WholeTick(slot.header);
        track.lastBendTick = WholeTick(slot.header);
    }
};

void program(const FmEvent& e) {
    const int n = e.event.value;
    if (n >= 0 && n < kSongVoiceCount && e.slot.songVoices[n].defined) {
        const SongVoice& voice = e.slot.songVoices[n];
        for (int i = 0; i < kFmVoiceParamCount; ++i)
            e.setParameter(i, static_cast<float>(voice.params[i]) / kParamMax[i]);
    } else {
        SendProgramChange(e.channel, n);
    }
    e.setParameter(kParamBendRange, 1.0f);
    e.track.program = n;
}

void noteOn(const FmEvent& e) {
    TrackRecord& track = e.track;
    if (track.muted) return;
    const int key = e.key();
    if (ContinuesTiedNote(e.slot, e.channel)) {
        // The sounding note goes on; the clock's next bend takes it to key.
        // Back at the note's own key there is no offset left for the clock
        // to send, so the pitch is put back here.
        const int previous = track.portaOffset;
        track.portaOffset = (key - track.currentNote) * kBendUnitsPerSemitone;
        if (track.portaOffset == 0 && previous != 0)
            e.bend(track.detune + static_cast<int>(track.lfoValue));
        return;
    }
    track.currentNote = key;
    int velocity = kFullVelocity;
    if (track.velListOn) {
        velocity = StepVelocityList(track);
    } else {
        e.applyVolume();
    }
    e.restartLfoAtThisTick();
    e.bend(track.detune);
    SendNoteOn(e.channel, key, velocity);
    if (key != 0 && std::find(std::begin(track.soundingNotes), std::end(track.soundingNotes), key) ==
                        std::end(track.soundingNotes)) {
        int* free = std::find(std::begin(track.soundingNotes), std::end(track.soundingNotes), 0);
        if (free != std::end(track.soundingNotes)) *free = key;
    }
}

void forget(TrackRecord& track, int key) {
    int* held = std::find(std::begin(track.soundingNotes), std::end(track.soundingNotes), key);
    if (held != std::end(track.soundingNotes)) *held = 0;
}

void noteOff(const FmEvent& e) {
    TrackRecord& track = e.track;
    if (track.portaOffset != 0) {
        // The end of a chain of tied notes: the first of them still sounds.
        SendNoteOff(e.channel, track.currentNote);
        forget(track, track.currentNote);
        track.portaOffset = 0;
        track.lfoValue = 0.0f;
        return;
    }
    const int key = e.key();
    SendNoteOff(e.channel, key);
    track.lfoValue = 0.0f;
    forget(track, key);
}

void portaStart(const FmEvent& e) {
    TrackRecord& track = e.track;
    if (track.muted) return;
    const bool tied = ContinuesTiedNote(e.slot, e.channel);
    track.portaOn = true;
    track.portaStartNote = e.key();
    if (!tied) {
        track.currentNote = track.portaStartNote;
        e.bend(track.detune);
        SendNoteOn(e.channel, track.portaStartNote, kFullVelocity);
        track.portaBase = 0;
    } else {
        track.portaBase = track.portaStartNote - track.currentNote;
        track.portaOffset = track.portaBase * kBendUnitsPerSemitone;
        e.bend(track.detune + track.portaOffset);
    }
    // The glide ends at the portamento's own end event, which follows it
    // directly; without one the glide has no length and stays on its start.
    track.portaStartTick = e.event.time;
    const int next = track.nextEvent + 1;
    const SongEvent* end = next < kEventsPerTrack ? &e.slot.events[e.channel][next] : nullptr;
    if (end && end->type == EV_PORTA_END) {
        track.portaTargetNote = end->value + track.transpose;
        track.portaDuration = end->time - e.event.time;
    } else {
        track.portaTargetNote = track.portaStartNote;
        track.portaDuration = 0;
    }
}

void portaEnd(const FmEvent& e) {
    TrackRecord& track = e.track;
    track.portaOn = false;
    // Where the glide ends, counted from the sounding note as the clock
    // counts it: a tied portamento starts portaBase semitones away from it.
    const int offset =
        (track.portaBase + track.portaTargetNote - track.portaStartNote) * kBendUnitsPerSemitone;
    e.bend(track.detune + offset);
    if (e.event.enabled) {
        SendNoteOff(e.channel, track.currentNote);
        track.portaOffset = 0;
        e.restartLfoAtThisTick();
    } else {
        track.portaOffset = offset;
    }
}

}  // namespace

void HandleFmTrackEvent(int trackIndex, int slotIndex) {
    SongSlot& slot = gSongSlots[slotIndex];
    TrackRecord& track = slot.tracks[trackIndex];
    const FmEvent e{slot, track, slot.events[trackIndex][track.nextEvent],
                    gHostSlots[kSlotsPerChannel * trackIndex], trackIndex};
    const int value = e.event.value;
    switch (e.event.type) {
    case EV_PROGRAM:
        program(e);
        break;
    case EV_PAN:
        track.pan = value;
        e.instrument.pan = std::clamp(value, 0, 127);
        break;
    case EV_PAN_RIGHT:
        PanChannelRight(trackIndex, value);
        track.pan = e.instrument.pan;
        break;
    case EV_PAN_LEFT:
        PanChannelLeft(trackIndex, value);
        track.pan = e.instrument.pan;
        break;
    case EV_VOLUME:
        track.volume = VolumeLevel(kFmVolumeLevels, value) * 2;
        e.applyVolume();
        break;
    case EV_VOLUME_UP:
        track.volume += value * 2;
        e.applyVolume();
        break;
    case EV_VOLUME_DOWN:
        track.volume -= value * 2;
        e.applyVolume();
        break;
    case EV_FINE_VOLUME:
        track.volume = value * 2;
        e.applyVolume();
        break;
    case EV_DETUNE:
        track.detune = value;
        e.bend(track.detune);
        break;
    case EV_NOTE_ON:
        noteOn(e);
        break;
    case EV_NOTE_OFF:
        noteOff(e);
        break;
    case EV_LOOP_BACK:
        JumpToLoopStart(slot, trackIndex);
        break;
    case EV_PORTA_START:
        portaStart(e);
        break;
    case EV_PORTA_END:
        portaEnd(e);
        break;
    case EV_LFO_SPEED:
        track.lfoPeriod = value;
        track.lfoOn = true;
        break;
    case EV_LFO_DELAY:
        track.lfoDelay = value;
        track.lfoOn = true;
        break;
    case EV_LFO_DEPTH:
        track.lfoDepth = value;
        track.lfoOn = true;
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
    case EV_EFFECT_PRESET:
        if (value >= 0 && value < kEffectPresetCount)
            ApplyEffectPreset(e.instrument.effect, slot.effectPresets[value]);
        break;
    case EV_TEMPO:
        // The compiler keeps tempi in this range; a clock at tempo 0 or
        // below would stand still or run backwards.
        slot.header.tempo = std::clamp(value, kTempoMin, kTempoMax);
        break;
    default:
        break;
    }
}
