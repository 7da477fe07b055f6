// The sequencer's clock: due events, tempo, ends, loops, portamento, the pitch
// LFO, ties and stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "sequencer_fixture.h"

namespace {

std::vector<int> notesOn(const Received& r) {
    std::vector<int> keys;
    for (const Midi& m : r.midi)
        if (m[0] == 0x90) keys.push_back(m[1]);
    return keys;
}
std::vector<int> bends(const Received& r) {
    std::vector<int> units;
    for (const Midi& m : r.midi)
        if (m[0] == 0xE0) units.push_back((m[1] | (m[2] << 7)) - 8192);
    return units;
}
int countOf(const std::vector<Param>& params, int index) {
    return static_cast<int>(std::count_if(params.begin(), params.end(),
                                          [index](const Param& p) { return p.first == index && p.second == 1.0f; }));
}

using SequencerClockTest = SequencerTest;

TEST_F(SequencerClockTest, EventsFallDueWhenTheClockReachesTheirTick) {
    const struct {
        int tempo;
        int64_t callUs;                         // clock time between calls
        std::vector<std::vector<int>> perCall;  // keys started in calls 1, 2, ...
    } cases[] = {
        // A tick of exactly 12,500 us: the clock reads exactly 1, 2, 3, and
        // an event exactly at the clock is due.
        {100, 12500, {{48, 50, 52}, {}, {53}}},
        // About 1.0 tick a call: the clock reads 1.0000000000000002 after the first.
        {125, 10000, {{48, 50, 52}, {}, {53}}},
        // 0.96 tick a call: 0.96, 1.92, 2.88, 3.84.
        {120, 10000, {{48, 50}, {52}, {}, {53}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        put(0, {Ev(EV_NOTE_ON, 0, 48), Ev(EV_NOTE_ON, 0, 50), Ev(EV_NOTE_ON, 1, 52), Ev(EV_NOTE_ON, 3, 53)});
        play(c.tempo);
        for (size_t call = 0; call < c.perCall.size(); ++call)
            EXPECT_EQ(notesOn(tick(c.callUs)[0]), c.perCall[call]) << "call " << call + 1;
    }
}

TEST_F(SequencerClockTest, TempoSetsTheTicksPerSecondFromTheNextCall) {
    put(0, {Ev(EV_TEMPO, 90, 240), Ev(EV_NOTE_OFF, 100000, 0)});
    play(120);
    for (int i = 0; i < 93; ++i) tick();
    EXPECT_NEAR(song().header.tickPos, 93 * 0.96, 1e-9);
    tick();  // 90.24: the tempo event comes due after this call's advance
    EXPECT_EQ(song().header.tempo, 240);
    for (int i = 0; i < 6; ++i) tick();
    EXPECT_NEAR(song().header.tickPos, 90.24 + 6 * 1.92, 1e-9);
}

TEST_F(SequencerClockTest, TracksEndAtTheirEndAndTheSongWithTheLastOfThem) {
    put(0, {Ev(EV_NOTE_ON, 0, 48), Ev(EV_NOTE_OFF, 2, 48)});
    play();
    tick();
    EXPECT_TRUE(track(1).ended);  // nothing but its end: ends at once
    EXPECT_FALSE(track(0).ended);
    EXPECT_FALSE(song().ended);
    tick();  // the note-off, and with it the end of track 0 and the song
    EXPECT_TRUE(track(0).ended);
    EXPECT_TRUE(song().ended);
    EXPECT_TRUE(song().endLatch);
    EXPECT_TRUE(song().playing);
    const double stoppedAt = song().header.tickPos;
    const auto after = tick();
    EXPECT_EQ(song().header.tickPos, stoppedAt);
    EXPECT_TRUE(after[0].midi.empty());
    EXPECT_TRUE(after[0].params.empty());
}

TEST_F(SequencerClockTest, ASlotNeverCompiledIsFinishedAfterOneCall) {
    PlaySong(5);
    tick();
    EXPECT_TRUE(gSongSlots[5].ended);
}

TEST_F(SequencerClockTest, ALoopJumpPlaysTheLoopAgainOneLoopLater) {
    put(0, {Ev(EV_LOOP_START, 0), Ev(EV_NOTE_ON, 0, 48), Ev(EV_NOTE_OFF, 2, 48), Ev(EV_LOOP_BACK, 4)});
    track(0).loopStartTime = 0;
    play();
    std::vector<int> callsWithNote;
    for (int call = 1; call <= 12; ++call)
        if (!notesOn(tick()[0]).empty()) callsWithNote.push_back(call);
    EXPECT_EQ(callsWithNote, (std::vector<int>{1, 4, 8, 12}));
    EXPECT_EQ(track(0).timeOffset, 12);
}

// A loop that takes no time would come due again and again within one call:
// one of no length, and one whose loop back lies before its loop start in
// time but after it in the list (a repeat inside a chord leaves such times).
TEST_F(SequencerClockTest, ALoopThatTakesNoTimeDoesNotJump) {
    const struct {
        const char* name;
        std::initializer_list<SongEvent> events;
    } cases[] = {
        {"no length", {Ev(EV_LOOP_START, 4), Ev(EV_NOTE_ON, 4, 48), Ev(EV_LOOP_BACK, 4)}},
        {"times running backwards", {Ev(EV_LOOP_START, 4), Ev(EV_NOTE_ON, 4, 48), Ev(EV_LOOP_BACK, 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (SongSlot& s : gSongSlots) ConstructSongSlot(s);
        put(0, c.events);
        track(0).loopStartTime = 4;
        play();
        for (int i = 0; i < 6; ++i) tick();
        EXPECT_TRUE(song().ended);
        EXPECT_EQ(track(0).timeOffset, 0);
    }
}

// A loop back earlier than the loop start, which comes later in the list,
// jumps forward: the offset grows by 2 - 6 and play goes on after the loop
// start, skipping what lies between.
TEST_F(SequencerClockTest, ALoopBackBeforeItsLoopStartJumpsForward) {
    put(0, {Ev(EV_NOTE_ON, 0, 48), Ev(EV_LOOP_BACK, 2), Ev(EV_NOTE_ON, 3, 50), Ev(EV_LOOP_START, 6),
            Ev(EV_NOTE_ON, 6, 52)});
    track(0).loopStartTime = 6;
    play();
    EXPECT_EQ(notesOn(tick()[0]), std::vector<int>{48});
    EXPECT_EQ(notesOn(tick()[0]), std::vector<int>{52});
    EXPECT_EQ(track(0).timeOffset, -4);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(notesOn(tick()[0]).empty());
    EXPECT_TRUE(song().ended);
}

// A track whose events fill its whole list ends after the last of them.
TEST_F(SequencerClockTest, ATrackWithoutAnEndEndsAfterItsLastEvent) {
    for (SongEvent& e : song().events[0]) e = Ev(EV_REST, 0);
    play();
    tick();
    EXPECT_TRUE(track(0).ended);
    EXPECT_EQ(track(0).nextEvent, kEventsPerTrack);
    EXPECT_TRUE(song().ended);
}

TEST_F(SequencerClockTest, APortamentoBendsOnceAWholeTickTowardsItsTarget) {
    put(0, {Ev(EV_PORTA_START, 0, 48), Ev(EV_PORTA_END, 48, 52)});
    play();
    const std::vector<Received> calls = ticks(49);
    // trunc(k x 4 / 48 x 64) after k whole ticks; the note's own bend first.
    EXPECT_EQ(calls[0].midi, (std::vector<Midi>{Bend(0), NoteOn(48, 127), Bend(5)}));
    const struct {
        int call;
        int bend;
    } glide[] = {{2, 10}, {3, 16}, {24, 128}, {47, 250}};
    for (const auto& g : glide) {
        SCOPED_TRACE(g.call);
        EXPECT_EQ(bends(calls[g.call - 1]), std::vector<int>{g.bend});
        EXPECT_EQ(countOf(calls[g.call - 1].params, 96), 1) << "bend range before the bend";
    }
    // The end: the target's bend and the release; no glide after it.
    EXPECT_EQ(calls[47].midi, (std::vector<Midi>{Bend(256), NoteOff(48)}));
    EXPECT_TRUE(calls[48].midi.empty());
}

TEST_F(SequencerClockTest, ThePitchLfoWaitsItsDelayThenSwingsOncePerCall) {
    put(0, {Ev(EV_LFO_SPEED, 0, 4), Ev(EV_LFO_DELAY, 0, 10), Ev(EV_LFO_DEPTH, 0, 16), Ev(EV_NOTE_ON, 0, 48),
            Ev(EV_NOTE_OFF, 1000, 48)});
    play();
    const std::vector<Received> calls = ticks(23);
    // The note starts the LFO at tick 1; the step is 16 x 0.0625 = 1 a call.
    for (int call = 2; call <= 11; ++call) EXPECT_TRUE(bends(calls[call - 1]).empty()) << call;
    const int expected[] = {1, 2, 3, 2, 1, 0, -1, -2, -3, -4, -5, -4};  // calls 12..23
    for (int call = 12; call <= 23; ++call) {
        const int v = expected[call - 12];
        EXPECT_EQ(bends(calls[call - 1]), v == 0 ? std::vector<int>{} : std::vector<int>{v}) << call;
    }
}

TEST_F(SequencerClockTest, AnLfoOfNoPeriodStopsAndKeepsItsLastValue) {
    put(0, {Ev(EV_LFO_SPEED, 0, 4), Ev(EV_LFO_DEPTH, 0, 16), Ev(EV_NOTE_ON, 0, 48), Ev(EV_LFO_SPEED, 3, 0),
            Ev(EV_NOTE_OFF, 1000, 48)});
    play();
    const std::vector<Received> calls = ticks(5);
    for (int call = 2; call <= 5; ++call) EXPECT_EQ(bends(calls[call - 1]), std::vector<int>{1}) << call;
    EXPECT_FALSE(track(0).lfoOn);
}

TEST_F(SequencerClockTest, TiedNotesGoOnAndBendToTheirKey) {
    const struct {
        const char* name;
        std::initializer_list<SongEvent> events;
        std::vector<Midi> heard;  // channel 0, ticks 1..8: a bend each whole tick while bent
    } cases[] = {
        {"same key",
         {Ev(EV_NOTE_ON, 0, 48, false), Ev(EV_NOTE_ON, 2, 48), Ev(EV_NOTE_OFF, 4, 48)},
         {Bend(0), NoteOn(48, 127), NoteOff(48)}},
        {"c to e",
         {Ev(EV_NOTE_ON, 0, 48, false), Ev(EV_NOTE_ON, 2, 52), Ev(EV_NOTE_OFF, 4, 52)},
         {Bend(0), NoteOn(48, 127), Bend(256), Bend(256), NoteOff(48)}},
        // Back at the first key the bend returns to the track's detune.
        {"c to e to c",
         {Ev(EV_NOTE_ON, 0, 48, false), Ev(EV_NOTE_ON, 2, 52, false), Ev(EV_NOTE_ON, 4, 48),
          Ev(EV_NOTE_OFF, 6, 48)},
         {Bend(0), NoteOn(48, 127), Bend(256), Bend(256), Bend(0), NoteOff(48)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (SongEvent& e : song().events[0]) e = SongEvent{};
        put(0, c.events);
        play();
        std::vector<Midi> heard;
        for (const Received& r : ticks(8)) heard.insert(heard.end(), r.midi.begin(), r.midi.end());
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(std::count(std::begin(track(0).soundingNotes), std::end(track(0).soundingNotes), 48), 0)
            << "a released key is no longer held";
    }
}

TEST_F(SequencerClockTest, StopReleasesEveryNoteEveryTimeAndSilencesSampledVoices) {
    put(0, {Ev(EV_NOTE_ON, 0, 48)});
    play();
    tick();
    song().pcmVoices[3].active = true;
    StopAllMusic();
    StopAllMusic();
    const auto heard = tick();
    // Per stop, slots 0..9: the current note, then each held key.
    std::vector<Midi> once(kSongSlotCount, NoteOff(0));
    once.insert(once.begin() + kSlot + 1, NoteOff(48));
    once[kSlot] = NoteOff(48);
    std::vector<Midi> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(heard[0].midi, twice);
    EXPECT_EQ(heard[1].midi, std::vector<Midi>(2 * kSongSlotCount, NoteOff(0)));
    EXPECT_FALSE(song().playing);
    EXPECT_FALSE(song().pcmVoices[3].active);
}

TEST_F(SequencerClockTest, PlayingAgainStartsFromTheBeginningWithoutTheOldGlide) {
    put(0, {Ev(EV_PORTA_START, 0, 48), Ev(EV_PORTA_END, 48, 52)});
    play();
    ticks(10);
    ASSERT_TRUE(track(0).portaOn);
    play();
    EXPECT_FALSE(track(0).portaOn);
    EXPECT_EQ(track(0).portaOffset, 0);
    EXPECT_EQ(song().header.tickPos, 0.0);
    EXPECT_EQ(notesOn(tick()[0]), std::vector<int>{48});
}

}  // namespace
