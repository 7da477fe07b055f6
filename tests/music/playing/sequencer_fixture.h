// Fixture for sequencer tests: fresh song slots, a fake instance on each of
// the eight FM channels, and a fake clock that a test moves on by hand. One
// tick() is one audio timer call 10 ms after the one before; it answers what
// each FM channel's instance received in that call.
#pragma once

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/music/host/host_fixture.h"
#include "music/playing/audio_timer.h"
#include "music/playing/sequencer.h"
#include "music/songs/song_store.h"
#include "platform/kit/micro_clock.h"

using Midi = std::array<unsigned char, 3>;
using Param = std::pair<int, float>;

inline Midi NoteOn(int key, int velocity) {
    return {0x90, static_cast<unsigned char>(key), static_cast<unsigned char>(velocity)};
}
inline Midi NoteOff(int key) { return {0x80, static_cast<unsigned char>(key), 100}; }
// A bend of signed units (already within -8192..8191).
inline Midi Bend(int units) {
    const int raw = units + 8192;
    return {0xE0, static_cast<unsigned char>(raw & 0x7F), static_cast<unsigned char>(raw >> 7)};
}
inline Midi ProgramChange(int n) { return {0xC0, static_cast<unsigned char>(n), 0}; }

inline SongEvent Ev(int type, int time, int value = 0, bool enabled = true) {
    SongEvent e;
    e.type = type;
    e.time = time;
    e.value = value;
    e.enabled = enabled;
    return e;
}

struct Received {
    std::vector<Midi> midi;
    std::vector<Param> params;
};

class SequencerTest : public HostTest {
protected:
    static constexpr int kSlot = 2;
    // At tempo 125 a tick is 10,000 us, to within rounding: one tick a call
    // (the clock reads 1.0000000000000002 after the first).
    static constexpr int kOneTickPerCallTempo = 125;

    void SetUp() override {
        HostTest::SetUp();
        for (SongSlot& s : gSongSlots) ConstructSongSlot(s);
        for (int c = 0; c < kFmTrackCount; ++c) fm[c] = &attach(gHostSlots[kSlotsPerChannel * c]);
        now = 1000000;
        gSongClock = [] { return now; };
    }
    void TearDown() override {
        gSongClock = kit::NowMicros;
        HostTest::TearDown();
    }

    SongSlot& song() { return gSongSlots[kSlot]; }
    TrackRecord& track(int t) { return song().tracks[t]; }

    // Writes events from index 0 of track t; the rest stay EV_END.
    void put(int t, std::initializer_list<SongEvent> events) {
        int i = 0;
        for (const SongEvent& e : events) song().events[t][i++] = e;
    }

    void play(int tempo = kOneTickPerCallTempo) {
        song().header.tempo = tempo;
        PlaySong(kSlot);
        // The note-offs of the stop that starts a song are not the song's.
        for (FakePlugin* f : fm) {
            FlushMidiEvents(*static_cast<HostSlot*>(f->effect()->user));
            ProcessSlotAudio(*static_cast<HostSlot*>(f->effect()->user));
        }
        for (int c = 0; c < kFmTrackCount; ++c) {
            seen[c] = fm[c]->received.size();
            seenParams[c] = fm[c]->params.size();
        }
    }

    // One timer call, us after the last; what each FM channel received in it.
    std::array<Received, kFmTrackCount> tick(int64_t us = 10000) {
        now += us;
        AudioTimerProc();
        std::array<Received, kFmTrackCount> out;
        for (int c = 0; c < kFmTrackCount; ++c) {
            out[c].midi.assign(fm[c]->received.begin() + static_cast<long>(seen[c]), fm[c]->received.end());
            out[c].params.assign(fm[c]->params.begin() + static_cast<long>(seenParams[c]), fm[c]->params.end());
            seen[c] = fm[c]->received.size();
            seenParams[c] = fm[c]->params.size();
        }
        return out;
    }
    // n calls; what channel c received in each.
    std::vector<Received> ticks(int n, int c = 0) {
        std::vector<Received> out;
        for (int i = 0; i < n; ++i) out.push_back(tick()[c]);
        return out;
    }

    static inline int64_t now = 0;
    std::array<FakePlugin*, kFmTrackCount> fm{};
    std::array<size_t, kFmTrackCount> seen{}, seenParams{};
};
