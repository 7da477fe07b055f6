// The track handlers: FM events on their channel, and sampled voices started by
// notes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kit/sound/pcm_sound.h"
#include "sequencer_fixture.h"
#include "tests/common/wav_file.h"

namespace {

using FmTrackEventTest = SequencerTest;
using PcmTrackEventTest = SequencerTest;

// The host slot of FM channel c's instrument: the first of that channel's kSlotsPerChannel slots,
// which is the slot the fixture attaches fm[c] to.
HostSlot& instrument(int c) { return gHostSlots[kSlotsPerChannel * c]; }

// The maxima of parameters 0..54 that a song voice's integers are divided by.
const float kVoiceMaxima[kFmVoiceParamCount] = {
    7, 7, 15, 3, 3, 1, 255, 127, 127, 7, 3,        //
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,      //
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,      //
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3,      //
    31, 31, 31, 15, 15, 127, 3, 15, 99, 3, 3};

// The cases trace to levels in steps of two: EV_VOLUME 16 gives 254 and 0 gives 170, fine volume
// doubles its value (60 gives 120), and up or down moves by twice the value (254 + 20 = 274, 170 -
// 100 = 70). The track keeps the raw sum and the channel gets it clamped to 0..255, so 274 sends
// 255 and -20 sends 0.
TEST_F(FmTrackEventTest, VolumeEventsSetTheTrackAndTheChannelLevel) {
    const struct {
        std::initializer_list<SongEvent> events;
        int trackVolume, channelVolume;
    } cases[] = {
        {{Ev(EV_VOLUME, 0, 16)}, 254, 254},
        {{Ev(EV_VOLUME, 0, 16), Ev(EV_VOLUME_UP, 0, 10)}, 274, 255},
        {{Ev(EV_VOLUME, 0, 0), Ev(EV_VOLUME_DOWN, 0, 50)}, 70, 70},
        {{Ev(EV_FINE_VOLUME, 0, 60)}, 120, 120},
        {{Ev(EV_FINE_VOLUME, 0, 0), Ev(EV_VOLUME_DOWN, 0, 10)}, -20, 0},
        // Levels beyond the table count as its ends.
        {{Ev(EV_VOLUME, 0, 99)}, 254, 254},
        {{Ev(EV_VOLUME, 0, -3)}, 170, 170},
    };
    // Each case rebuilds the slot so events and levels from the case before do not carry over.
    for (const auto& c : cases) {
        ConstructSongSlot(song());
        put(0, c.events);
        play();
        tick();
        EXPECT_EQ(track(0).volume, c.trackVolume);
        EXPECT_EQ(instrument(0).volume, c.channelVolume);
    }
}

// EV_PAN stores 200 on the track but clamps the channel to 127. The relative moves start from the
// instrument's pan and land within 0..127 on both the track and the channel: 120 moved right by 20
// stops at 127, and 5 moved by -10 stops at 0.
TEST_F(FmTrackEventTest, PanEventsKeepTheChannelPanInRange) {
    const struct {
        int startPan;
        SongEvent event;
        int trackPan, channelPan;
    } cases[] = {
        {64, Ev(EV_PAN, 0, 200), 200, 127},
        {120, Ev(EV_PAN_RIGHT, 0, 20), 127, 127},
        {5, Ev(EV_PAN_LEFT, 0, -10), 0, 0},
    };
    for (const auto& c : cases) {
        ConstructSongSlot(song());
        put(0, {c.event});
        // Set after the rebuild and before play, so the relative events find this starting pan.
        instrument(0).pan = c.startPan;
        play();
        tick();
        EXPECT_EQ(track(0).pan, c.trackPan);
        EXPECT_EQ(instrument(0).pan, c.channelPan);
    }
}

// With a list of two, the three notes take 100, 80, 100 in turn. The channel level stays at 77
// while the list is on, and after EV_VELLIST_OFF the next note plays at 127 and the channel takes
// the track's 254.
TEST_F(FmTrackEventTest, TheVelocityListCyclesAndLeavesTheChannelLevelAlone) {
    track(0).velList[0] = 100;
    track(0).velList[1] = 80;
    track(0).volume = 254;
    put(0, {Ev(EV_VELLIST_ON, 0, 2), Ev(EV_NOTE_ON, 0, 48), Ev(EV_NOTE_ON, 0, 50), Ev(EV_NOTE_ON, 0, 52),
            Ev(EV_VELLIST_OFF, 2), Ev(EV_NOTE_ON, 2, 53)});
    // 77 differs from the track's 254, so a write of the channel level would show.
    instrument(0).volume = 77;
    play();
    const Received first = tick()[0];
    EXPECT_EQ(first.midi, (std::vector<Midi>{Bend(0), NoteOn(48, 100), Bend(0), NoteOn(50, 80), Bend(0),
                                             NoteOn(52, 100)}));
    EXPECT_EQ(instrument(0).volume, 77);
    const Received second = tick()[0];
    EXPECT_EQ(second.midi, (std::vector<Midi>{Bend(0), NoteOn(53, 127)}));
    EXPECT_EQ(instrument(0).volume, 254);
}

// While muted, the note and the glide start send nothing and velIndex stays 0, so the list does
// not advance. The note-off at tick 2 still reaches the instance.
TEST_F(FmTrackEventTest, AMutedTrackStartsNothingButStillReleases) {
    track(0).muted = true;
    track(0).velList[0] = 100;
    track(0).velList[1] = 80;
    put(0, {Ev(EV_VELLIST_ON, 0, 2), Ev(EV_NOTE_ON, 0, 48), Ev(EV_PORTA_START, 0, 50), Ev(EV_NOTE_OFF, 2, 48)});
    play();
    EXPECT_TRUE(tick()[0].midi.empty());
    EXPECT_EQ(track(0).velIndex, 0);
    EXPECT_EQ(tick()[0].midi, std::vector<Midi>{NoteOff(48)});
}

// Song voice 5 is defined, so it is sent as parameters. 200 lies past the song voices and is sent
// as program change 127, and 70 as 70. Each program event ends with parameter 96 at 1.0.
TEST_F(FmTrackEventTest, AProgramSendsADefinedSongVoiceOrAProgramChange) {
    SongVoice& voice = song().songVoices[5];
    voice.defined = true;
    put(0, {Ev(EV_PROGRAM, 0, 5), Ev(EV_PROGRAM, 2, 200), Ev(EV_PROGRAM, 3, 70)});
    play();
    const Received defined = tick()[0];
    // 56 is the 55 voice parameters plus the closing parameter 96.
    ASSERT_EQ(defined.params.size(), 56u);
    for (int i = 0; i < kFmVoiceParamCount; ++i) {
        EXPECT_EQ(defined.params[i].first, i);
        EXPECT_FLOAT_EQ(defined.params[i].second, voice.params[i] / kVoiceMaxima[i]) << i;
    }
    EXPECT_EQ(defined.params.back(), Param(96, 1.0f));
    EXPECT_TRUE(defined.midi.empty());
    // Beyond the song's 64 voices a number is a program of the instance.
    for (int expected : {127, 70}) {
        const Received r = tick()[0];
        EXPECT_EQ(r.midi, std::vector<Midi>{ProgramChange(expected)});
        EXPECT_EQ(r.params, std::vector<Param>{Param(96, 1.0f)});
    }
    EXPECT_EQ(track(0).program, 70);
}

// Only preset 7 sends anything: the events for 99 and -1 add nothing to any expected list. Type 0
// zeroes one parameter of each of types 1 to 5 and also 85. Types 1 to 5 scale value1 and the
// later values each by their own factor, and type 6 sends nothing.
TEST_F(FmTrackEventTest, EffectPresetsSetTheirParametersInOrder) {
    const float v1 = 2;  // value1; value n (n = 2..11) is 10 n
    const struct {
        int type;
        std::vector<Param> params;
    } cases[] = {
        {0, {{89, 0}, {63, 0}, {68, 0}, {74, 0}, {80, 0}, {85, 0}}},
        {1, {{89, v1 * 0.125f}, {90, 20 / 127.0f}, {91, 30 / 127.0f}, {92, 40 / 127.0f}, {93, 50 / 127.0f},
             {94, 60 / 127.0f}, {58, 70 / 127.0f}, {59, 80 / 127.0f}, {60, 90 / 127.0f}, {61, 100 / 127.0f},
             {62, 110 / 127.0f}}},
        {2, {{63, v1 * 0.125f}, {64, 20 / 127.0f}, {65, 30 / 127.0f}, {66, 40 / 127.0f}, {67, 50 / 127.0f},
             {85, 60 * 0.5f}, {86, 70 * 0.25f}, {87, 80 / 127.0f}, {88, 90 / 127.0f}}},
        {3, {{68, v1 / 3}, {69, 20 / 127.0f}, {70, 30 / 127.0f}, {71, 40 / 127.0f}, {72, 50 / 127.0f},
             {73, 60 / 127.0f}}},
        {4, {{74, v1 / 3}, {75, 20 / 999.0f}, {76, 30 / 127.0f}, {77, 40 / 127.0f}, {78, 50 / 127.0f},
             {79, 60 / 127.0f}}},
        {5, {{80, v1 * 0.5f}, {81, 20 * 0.25f}, {82, 30 / 127.0f}, {83, 40 / 127.0f}, {84, 50 / 127.0f}}},
        {6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EffectPreset& preset = song().effectPresets[7];
        preset.type = c.type;
        preset.value1 = 2;
        // Value n is 10 n, so each expected number shows which value fed it. For example 20 /
        // 127.0f on parameter 90 comes from value 2.
        for (int n = 2; n <= 12; ++n) preset.values[n - 2] = 10.0f * n;
        put(0, {Ev(EV_EFFECT_PRESET, 0, 7), Ev(EV_EFFECT_PRESET, 0, 99), Ev(EV_EFFECT_PRESET, 0, -1)});
        play();
        EXPECT_EQ(tick()[0].params, c.params);
    }
}

// Nine keys start in one tick. soundingNotes holds only the first eight, yet the ninth still
// becomes currentNote.
TEST_F(FmTrackEventTest, NoMoreThanEightKeysAreHeld) {
    put(0, {Ev(EV_NOTE_ON, 0, 40), Ev(EV_NOTE_ON, 0, 41), Ev(EV_NOTE_ON, 0, 42), Ev(EV_NOTE_ON, 0, 43),
            Ev(EV_NOTE_ON, 0, 44), Ev(EV_NOTE_ON, 0, 45), Ev(EV_NOTE_ON, 0, 46), Ev(EV_NOTE_ON, 0, 47),
            Ev(EV_NOTE_ON, 0, 48)});
    play();
    tick();
    EXPECT_EQ(std::vector<int>(std::begin(track(0).soundingNotes), std::end(track(0).soundingNotes)),
              (std::vector<int>{40, 41, 42, 43, 44, 45, 46, 47}));
    EXPECT_EQ(track(0).currentNote, 48);
}

// Bends are 64 units a semitone. The transposed glide sounds 48 + 2 = 50 and ends at 4 x 64 = 256.
// The tied glide starts at 52 - 48 = 4 semitones (256) above its sounding key 48 and ends at 55 -
// 48 = 7 (448). With no EV_PORTA_END there is no glide, so no bend is sent after the note-on.
TEST_F(FmTrackEventTest, APortamentoSoundsTransposedAndEndsOnItsTarget) {
    const struct {
        const char* name;
        std::initializer_list<SongEvent> events;
        std::vector<Midi> start;  // the call it starts in (call 1)
        std::vector<Midi> end;    // call 48, where it ends
    } cases[] = {
        // c to e transposed by 2: d gliding four semitones to f sharp.
        {"transposed",
         {Ev(EV_TRANSPOSE, 0, 2), Ev(EV_PORTA_START, 0, 48), Ev(EV_PORTA_END, 48, 52)},
         {Bend(0), NoteOn(50, 127), Bend(5)},
         {Bend(256), NoteOff(50)}},
        // c tied into a glide from e to g: it ends seven semitones above c.
        {"tied",
         {Ev(EV_NOTE_ON, 0, 48, false), Ev(EV_PORTA_START, 0, 52), Ev(EV_PORTA_END, 48, 55)},
         {Bend(0), NoteOn(48, 127), Bend(256)},
         {Bend(448), NoteOff(48)}},
        // A glide whose end went missing has no length: it stays on its start.
        {"no end",
         {Ev(EV_PORTA_START, 0, 48), Ev(EV_NOTE_OFF, 48, 48)},
         {Bend(0), NoteOn(48, 127)},
         {NoteOff(48)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConstructSongSlot(song());
        put(0, c.events);
        play();
        const std::vector<Received> calls = ticks(48);
        EXPECT_EQ(calls[0].midi, c.start);
        EXPECT_EQ(calls[47].midi, c.end);
    }
}

// One bend comes from the detune event and one is the note's own bend before its note-on.
// Transpose -5 turns 60 into 55.
TEST_F(FmTrackEventTest, DetuneAndTransposeTakeTheirValues) {
    put(0, {Ev(EV_DETUNE, 0, -10), Ev(EV_TRANSPOSE, 0, -5), Ev(EV_NOTE_ON, 0, 60)});
    play();
    EXPECT_EQ(tick()[0].midi, (std::vector<Midi>{Bend(-10), Bend(-10), NoteOn(55, 127)}));
}

// The tempo is clamped to 30..300: 0 and -20 give 30, and 999 gives 300.
TEST_F(FmTrackEventTest, TempoStaysWhereTheClockRuns) {
    const struct {
        int value, tempo;
    } cases[] = {{150, 150}, {0, 30}, {-20, 30}, {999, 300}};
    for (const auto& c : cases) {
        put(0, {Ev(EV_TEMPO, 0, c.value)});
        play();
        tick();
        EXPECT_EQ(song().header.tempo, c.tempo) << c.value;
    }
}

// The list has two entries. Key 48 holds a loaded stereo sound of 2,000 values, which is 1,000
// frames. Key 50's handle is -1 and it is mono.
class PcmVoiceStartTest : public SequencerTest {
protected:
    void SetUp() override {
        SequencerTest::SetUp();
        const std::string path = std::string(std::getenv("HOME")) + "/ten.wav";
        WriteWavFile(path, 2, 16, 44100, std::vector<int>(2000, 1000));
        sound = kit::LoadPcm(path);
        ASSERT_GE(sound, 1);
        song().listCount = 2;
        song().listKeys[0] = 48;
        song().listHandles[0] = sound;
        song().listChannelCounts[0] = 2;
        song().listKeys[1] = 50;
        song().listHandles[1] = -1;
        song().listChannelCounts[1] = 1;
    }
    void TearDown() override {
        kit::ReleasePcm(sound);
        SequencerTest::TearDown();
    }
    int sound = -1;
};

// Voice 0 is marked taken, so the first list note lands in voice 1. That voice gets volume 16 plus
// 10 up, 254 + 20 = 264, and the unclamped pan of 200. Key 47 is in no entry and takes no voice.
// With transpose 2, key 48 becomes 50, entry 1. With the list on, key 46 + 2 = 48 plays in voice 3
// at the list's 100, and voice 4 stays free.
TEST_F(PcmVoiceStartTest, ListNotesTakeTheFirstFreeVoiceWithTheTrackSettings) {
    track(8).velList[0] = 100;
    put(8, {Ev(EV_VOLUME, 0, 16), Ev(EV_VOLUME_UP, 0, 10), Ev(EV_PAN, 0, 200), Ev(EV_NOTE_ON, 0, 48),
            Ev(EV_NOTE_ON, 0, 47), Ev(EV_TRANSPOSE, 0, 2), Ev(EV_NOTE_ON, 0, 48), Ev(EV_VELLIST_ON, 0, 1),
            Ev(EV_NOTE_ON, 0, 46)});
    play();
    song().pcmVoices[0].active = true;  // taken
    tick();
    const PcmVoice& first = song().pcmVoices[1];
    EXPECT_TRUE(first.active);
    EXPECT_EQ(first.volume, 264);
    EXPECT_EQ(first.pan, 200);
    EXPECT_EQ(first.sampleIndex, sound);
    EXPECT_EQ(first.length, 1000);
    EXPECT_EQ(first.channels, 2);
    EXPECT_EQ(first.mixerChannel, 8);
    // Key 47 is not in the list; 48 + 2 is entry 1, whose sound failed to load.
    const PcmVoice& second = song().pcmVoices[2];  // and ended at once
    EXPECT_EQ(second.sampleIndex, -1);
    EXPECT_EQ(second.length, 0);
    EXPECT_EQ(second.channels, 1);
    // With the velocity list on, the list value as it stands.
    EXPECT_EQ(song().pcmVoices[3].volume, 100);
    EXPECT_FALSE(song().pcmVoices[4].active);
    EXPECT_EQ(track(8).volume, 264);
}

// play's stop clears every voice, so they are all marked taken again afterwards. One 10 ms call at
// 44,100 Hz moves a playing voice 441 frames on, so 12,345 + 441 shows that voice 0 was mixed on
// and not restarted.
TEST_F(PcmVoiceStartTest, AListNoteWithoutAFreeVoiceIsDropped) {
    for (PcmVoice& v : song().pcmVoices) v.active = true;
    put(8, {Ev(EV_NOTE_ON, 0, 48), Ev(EV_NOTE_OFF, 100, 48)});
    play();
    for (PcmVoice& v : song().pcmVoices) v.active = true;  // the start silenced them
    song().pcmVoices[0].position = 12345;
    tick();
    EXPECT_EQ(song().pcmVoices[0].position, 12345 + 441) << "not restarted";
}

// Bank entries 0..2 have keys 60, 62 and 64 and hold 10,000, 20,000 and 30,000 samples. Entry 2
// has no buffer. The test shows that notes 48 and 50 on track 9 reach entries 0 and 1, each in
// voice 9. Volume 8 gives 126. Note 52 should reach entry 2, but that entry holds no samples, so
// the voice stays on entry 1.
TEST_F(PcmTrackEventTest, BankNotesRestartTheTracksOwnVoiceFromEntriesThatHoldSamples) {
    SongSlot& s = song();
    s.sampleSource = SOURCE_BANK;
    s.bankLastIndex = 2;
    const int keys[] = {60, 62, 64};
    for (int i = 0; i < 3; ++i) {
        s.bankKeys[i] = static_cast<int16_t>(keys[i]);
        s.bankSampleCounts[i] = 10000 * (i + 1);
        s.bankBuffers[i] = i == 2 ? nullptr : new int16_t[s.bankSampleCounts[i]]();
    }
    put(9, {Ev(EV_VOLUME, 0, 8), Ev(EV_NOTE_ON, 0, 48), Ev(EV_NOTE_ON, 2, 50), Ev(EV_NOTE_ON, 3, 52),
            Ev(EV_TEMPO, 3, 200)});
    play();
    tick();
    const PcmVoice& v = s.pcmVoices[9];
    EXPECT_TRUE(v.active);
    EXPECT_EQ(v.sampleIndex, 0);
    EXPECT_EQ(v.volume, 126);
    EXPECT_EQ(v.length, 10000);
    EXPECT_EQ(v.mixerChannel, 9);
    tick();
    EXPECT_EQ(v.sampleIndex, 1);  // the same voice, restarted
    EXPECT_EQ(v.position, 441) << "one call from its start";
    tick();
    EXPECT_EQ(v.sampleIndex, 1) << "an entry without samples matches no key";
    // The EV_TEMPO on this sampled-voice track leaves the tempo set by play() unchanged.
    EXPECT_EQ(s.header.tempo, kOneTickPerCallTempo) << "no tempo on sampled-voice tracks";
    ReleaseBankBuffers(s);
}

}  // namespace
