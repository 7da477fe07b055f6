// The sequencer: PlaySong, StopAllMusic and TickSong with its tempo clock, due
// events, portamento, pitch LFO and bends.
#include "music/playing/sequencer.h"

#include <algorithm>

#include "music/host/channel_midi.h"
#include "music/playing/fm_track_events.h"
#include "music/host/host_slots.h"
#include "music/playing/pcm_track_events.h"
#include "music/playing/track_events.h"
#include "platform/kit/micro_clock.h"

// Held by PlaySong and StopAllMusic; TickSong does not take it itself.
std::mutex gSequencerLock;
// Returns microseconds; it can be replaced so that offline rendering drives the sequencer on its
// own clock.
int64_t (*gSongClock)() = kit::NowMicros;

namespace {

// Unity on the list voices' level law.
constexpr int kPcmTrackVolume = 256;

// f truncated toward zero, limited to the range of int.
int truncToInt(float f) {
    constexpr float limit = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(f, -limit, limit));
}

void advanceClock(SongHeader& header) {
    const int64_t now = gSongClock();
    // 192 ticks per four beats: at tempo 120 a tick lasts 500,000 x 4 / 192, about 10,417
    // microseconds, so a 10 ms call moves tickPos about 0.96.
    header.usPerTick = (1000000.0 / (header.tempo / 60.0)) * 4.0 / 192.0;
    header.tickPos += static_cast<double>(now - header.previousTime) / header.usPerTick;
    header.previousTime = now;
}

// Dispatches the track's due events in order; sets the track's end flags at
// its EV_END (or past its last event).
void dispatchDueEvents(SongSlot& slot, int slotIndex, int t) {
    TrackRecord& track = slot.tracks[t];
    for (;;) {
        // A track whose index has left the table or reached EV_END ends; halted keeps TickSong
        // from visiting it again.
        if (track.nextEvent < 0 || track.nextEvent >= kEventsPerTrack ||
            slot.events[t][track.nextEvent].type == EV_END) {
            track.ended = true;
            track.halted = true;
            return;
        }
        SongEvent& event = slot.events[t][track.nextEvent];
        const double due = static_cast<double>(event.time) + static_cast<double>(track.timeOffset);
        // An event already marked played stops dispatch rather than being handled twice.
        if (due > slot.header.tickPos || event.played) return;
        event.played = true;
        if (t < kFmTrackCount) {
            HandleFmTrackEvent(t, slotIndex);
        } else {
            HandlePcmTrackEvent(t, slotIndex);
        }
        // Advanced only after the handler, which reads the event at nextEvent.
        ++track.nextEvent;
    }
}

void glide(TrackRecord& track, int wholeTick) {
    const int semitones = track.portaTargetNote - track.portaStartNote;
    if (track.portaDuration <= 0) {
        // A glide of no length is at its end at once.
        track.portaOffset = (track.portaBase + semitones) * kBendUnitsPerSemitone;
        return;
    }
    // portaStartTick holds the event's own time, so the loop offset is taken off too. Example:
    // start 60, target 64, duration 48, base 0, 12 ticks in: 12 x 4 / 48 = 1 semitone, an offset
    // of 64.
    const int64_t elapsed = static_cast<int64_t>(wholeTick) - track.portaStartTick - track.timeOffset;
    const float progress =
        static_cast<float>(elapsed * semitones) / static_cast<float>(track.portaDuration);
    track.portaOffset = truncToInt((progress + static_cast<float>(track.portaBase)) * kBendUnitsPerSemitone);
}

void stepLfo(TrackRecord& track, int wholeTick) {
    // A period of 0 switches the LFO off, which also keeps the modulo below from dividing by zero.
    if (track.lfoPeriod == 0) {
        track.lfoOn = false;
        return;
    }
    const int elapsed = wholeTick - track.lfoStartTick;
    if (elapsed <= track.lfoDelay) return;
    // A triangle over 4 x lfoPeriod ticks: rising for the first quarter, falling for the middle
    // half, rising for the last quarter, by lfoDepth / 16 on each call past the delay.
    const int phase = (elapsed - track.lfoDelay) % (4 * track.lfoPeriod);
    const float step = static_cast<float>(track.lfoDepth) * 0.0625f;
    if (phase < track.lfoPeriod) {
        track.lfoValue += step;
    } else if (phase < 3 * track.lfoPeriod) {
        track.lfoValue -= step;
    } else {
        track.lfoValue += step;
    }
}

void sendBend(TrackRecord& track, int t, int wholeTick) {
    // At most one bend per whole tick; handlers that restart the LFO set lastBendTick, so that
    // tick sends none.
    if (track.lastBendTick >= wholeTick) return;
    track.lastBendTick = wholeTick;
    const int offset = truncToInt(track.lfoValue) + track.portaOffset;
    // No bend at offset 0: the handlers send the return to the plain detune themselves.
    if (offset == 0) return;
    if (AEffect* effect = gHostSlots[kSlotsPerChannel * t].effect)
        effect->setParameter(effect, kParamBendRange, 1.0f);
    SendPitchBend(t, track.detune + offset);
}

void stopAllMusicLocked() {
    for (SongSlot& slot : gSongSlots) {
        for (int t = 0; t < kFmTrackCount; ++t) {
            const TrackRecord& track = slot.tracks[t];
            // Every FM track of every slot gets a note-off for its current note and for each
            // recorded sounding note, whether or not the slot is playing.
            SendNoteOff(t, track.currentNote);
            for (int key : track.soundingNotes)
                if (key != 0) SendNoteOff(t, key);
        }
        for (PcmVoice& voice : slot.pcmVoices) voice.active = false;
        slot.playing = false;
        slot.ended = false;
        for (int t = 0; t < kTrackCount; ++t) {
            TrackRecord& track = slot.tracks[t];
            track.nextEvent = 0;
            track.halted = false;
            // played flags are cleared up to and including the first EV_END.
            for (SongEvent& event : slot.events[t]) {
                event.played = false;
                if (event.type == EV_END) break;
            }
        }
    }
}

}  // namespace

int PlaySong(int slotIndex) {
    std::lock_guard<std::mutex> lock(gSequencerLock);
    stopAllMusicLocked();
    // Music stops even for a slot index out of range; the result is 0 either way.
    if (slotIndex < 0 || slotIndex >= kSongSlotCount) return 0;
    SongSlot& slot = gSongSlots[slotIndex];
    slot.playing = true;
    slot.endLatch = false;
    for (int t = 0; t < kTrackCount; ++t) {
        slot.tracks[t].ended = false;
        slot.tracks[t].halted = false;
    }
    // The first advanceClock then measures from this moment, starting at tick 0.
    slot.header.previousTime = gSongClock();
    slot.header.tickPos = 0.0;
    for (int t = 0; t < kTrackCount; ++t) {
        TrackRecord& track = slot.tracks[t];
        track.timeOffset = 0;
        track.lastBendTick = 0;
        // A song stopped during a glide or a vibrato starts again without
        // them: its own events set them up again as they fall due.
        track.portaOn = false;
        track.portaOffset = 0;
        track.portaBase = 0;
        track.lfoOn = false;
        track.lfoValue = 0.0f;
    }
    for (int t = kFmTrackCount; t < kTrackCount; ++t) slot.tracks[t].volume = kPcmTrackVolume;
    return 0;
}

void StopAllMusic() {
    std::lock_guard<std::mutex> lock(gSequencerLock);
    stopAllMusicLocked();
}

void TickSong(int slotIndex) {
    SongSlot& slot = gSongSlots[slotIndex];
    // Once the slot has ended, its clock no longer advances.
    if (!slot.ended) advanceClock(slot.header);
    const int wholeTick = WholeTick(slot.header);
    for (int t = 0; t < kTrackCount; ++t) {
        TrackRecord& track = slot.tracks[t];
        if (track.halted) continue;
        dispatchDueEvents(slot, slotIndex, t);
        // Sampled-voice tracks never glide nor bend.
        if (t >= kFmTrackCount) continue;
        if (track.portaOn) glide(track, wholeTick);
        if (track.lfoOn) stepLfo(track, wholeTick);
        sendBend(track, t, wholeTick);
    }
    // The slot ends only when every track, FM and sampled alike, has ended; PlaySong clears
    // endLatch.
    if (std::all_of(slot.tracks, slot.tracks + kTrackCount, [](const TrackRecord& r) { return r.ended; })) {
        slot.ended = true;
        slot.endLatch = true;
    }
}
