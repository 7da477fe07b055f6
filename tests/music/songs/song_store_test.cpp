// The song store: new slots, resets of a slot, its header and its FM instances.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "music/host/host_slots.h"
#include "music/songs/song_store.h"

namespace {

// A plug-in instance that records its parameter changes, each with the
// number of MIDI events queued for it at that moment.
struct ParamRecorder {
    // The object field points back at the recorder so the static callbacks can reach it.
    AEffect record{};
    HostSlot* slot = nullptr;
    struct Change {
        int index;
        float value;
        // Holds the size of the slot's MIDI queue when the change arrived, which shows whether the
        // change came before or after a MIDI event was queued.
        size_t queuedBefore;
    };
    std::vector<Change> changes;

    static void setParameter(AEffect* e, VstInt32 index, float value) {
        auto* self = static_cast<ParamRecorder*>(e->object);
        self->changes.push_back({index, value, self->slot->pendingEvents.size()});
    }
    // Every dispatcher opcode answers 0.
    static VstIntPtr dispatch(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

    // attach sets the magic number and the two callbacks, then hands the record to the host slot
    // along with the shared host state. The recorder has to stay alive for as long as the slot
    // holds it.
    void attach(HostSlot& target) {
        record.magic = kEffectMagic;
        record.object = this;
        record.setParameter = setParameter;
        record.dispatcher = dispatch;
        slot = &target;
        target.effect = &record;
        target.shared = &gHostShared;
    }
};

class SongStoreTest : public ::testing::Test {
protected:
    // The host slots are destroyed and rebuilt, and every song slot is reconstructed, because the
    // tests here change several song slots and instrument slots.
    void TearDown() override {
        DestroyHostSlots();
        InitHostSlots();
        for (int s = 0; s < kSongSlotCount; ++s) ConstructSongSlot(gSongSlots[s]);
    }
    // Channel c's instrument is at host slot 5 * c, matching the every-fifth-slot layout that the
    // start-up's plug-in loads fill.
    HostSlot& instrument(int channel) { return gHostSlots[5 * channel]; }
    // Outlives the test body: the slots close their instances in TearDown.
    ParamRecorder fake;
};

TEST_F(SongStoreTest, NewSlotsHoldOnlyTrackEndsAndTheDefaultVoice) {
    // Slot 0 is where the other suites compile their snippets.
    for (int s = 1; s < kSongSlotCount; ++s) {
        const SongSlot& slot = gSongSlots[s];
        EXPECT_FALSE(slot.loaded);
        EXPECT_EQ(slot.header.tempo, 120);
        EXPECT_EQ(slot.header.volumeScale, 1.0f);
        for (const auto& track : slot.events)
            for (const SongEvent& e : track) {
                ASSERT_EQ(e.type, EV_END);
                ASSERT_EQ(e.time, 0);
                ASSERT_EQ(e.value, 0);
                ASSERT_FALSE(e.played);
                ASSERT_TRUE(e.enabled);
            }
        for (const SongVoice& v : slot.songVoices) {
            EXPECT_FALSE(v.defined);
            // 55 = 11 voice-wide values + 4 operators x 11.
            const std::vector<int> params(v.params, v.params + 55);
            const std::vector<int> expected = {
                2,  7,  15, 0, 0,  0,  0, 0, 0, 3, 0,  31, 4,  2, 4, 11, 26, 1, 1,
                6,  0,  0,  31, 0, 0,  4, 0, 47, 1, 8,  0,  2,  0, 31, 31, 8,  4, 0,
                41, 1,  1,  7, 0, 0,  20, 31, 3, 6, 0,  0,  1,  2, 0, 0,  0};
            EXPECT_EQ(params, expected);
        }
        for (const PcmVoice& v : slot.pcmVoices) {
            EXPECT_FALSE(v.active);
            EXPECT_EQ(v.channels, 1);
            EXPECT_EQ(v.pan, 0);
        }
        for (const EffectPreset& p : slot.effectPresets) {
            EXPECT_EQ(p.type, 0);
            EXPECT_EQ(p.value1, 0);
        }
        for (const TrackRecord& t : slot.tracks) {
            EXPECT_EQ(t.defaultLength, 48);
            EXPECT_EQ(t.mixVolume, 1.0f);
            EXPECT_EQ(t.mixPan, 0.5f);
        }
    }
}

TEST_F(SongStoreTest, ResetClearsEventsAndTracksButKeepsDefinitionsAndTitle) {
    SongSlot& slot = gSongSlots[3];
    slot.loaded = slot.playing = slot.ended = slot.endLatch = true;
    slot.header.tempo = 200;
    slot.header.volumeScale = 0.5f;
    slot.sampleSource = SOURCE_BANK;
    slot.listCount = 7;
    slot.events[0][0] = {EV_NOTE_ON, 10, true, 60, false};
    // This event sits on the last song track at a high index, so the check below shows that the
    // reset reaches deep into the last track.
    slot.events[15][9999] = {EV_REST, 99, true, 1, false};
    for (TrackRecord& t : slot.tracks) {
        t.muted = true;
        t.defaultLength = 12;
        t.volume = 3;
        t.pan = 1;
        t.nextEvent = 40;
        t.program = 5;
        t.detune = 9;
        t.transpose = -2;
        t.loopStartTime = 384;
        t.portaOn = t.lfoOn = t.velListOn = true;
        t.currentNote = 61;
    }
    slot.songVoices[4].defined = true;
    slot.songVoices[4].params[0] = 6;
    slot.effectPresets[2].type = 3;
    std::strcpy(slot.title, "kept");

    ResetSongSlot(3);

    EXPECT_FALSE(slot.loaded || slot.playing || slot.ended || slot.endLatch);
    EXPECT_EQ(slot.header.tempo, 120);
    EXPECT_EQ(slot.header.volumeScale, 1.0f);
    EXPECT_EQ(slot.sampleSource, SOURCE_LIST);
    EXPECT_EQ(slot.listCount, 0);
    for (const auto& track : slot.events)
        for (const SongEvent& e : track) {
            ASSERT_EQ(e.type, EV_END);
            ASSERT_TRUE(e.enabled);
            ASSERT_FALSE(e.played);
        }
    // Only the kTrackCount song tracks are reset; the records after them keep the values set
    // above.
    for (int t = 0; t < kTrackCount; ++t) {
        const TrackRecord& r = slot.tracks[t];
        EXPECT_FALSE(r.muted);
        EXPECT_EQ(r.defaultLength, 48);
        EXPECT_EQ(r.volume, 256);
        EXPECT_EQ(r.pan, 64);
        EXPECT_EQ(r.nextEvent, 0);
        EXPECT_EQ(r.program, 0);
        EXPECT_EQ(r.detune, 0);
        EXPECT_EQ(r.transpose, 0);
        EXPECT_EQ(r.loopStartTime, 0);
        EXPECT_FALSE(r.portaOn || r.lfoOn || r.velListOn);
        EXPECT_EQ(r.currentNote, 61);  // set by the handlers before use
    }
    // The bus and master records are not a song's tracks.
    EXPECT_EQ(slot.tracks[16].volume, 3);
    EXPECT_EQ(slot.tracks[18].defaultLength, 12);
    EXPECT_TRUE(slot.songVoices[4].defined);
    EXPECT_EQ(slot.songVoices[4].params[0], 6);
    EXPECT_EQ(slot.effectPresets[2].type, 3);
    EXPECT_STREQ(slot.title, "kept");
}

TEST_F(SongStoreTest, ResetPutsEachFmInstanceIntoAKnownState) {
    // ResetSongSlot(1) acts on instrument(2), so resetting any song slot reaches the shared host
    // instruments.
    fake.attach(instrument(2));
    instrument(2).pan = 10;
    instrument(5).pan = 100;  // holds no instance

    // For each FM instance, the expectations show three parameters set to 1.0, then the bend
    // queued, then seven parameters set to 0.0.
    ResetSongSlot(1);

    const std::vector<std::pair<int, float>> expected = {
        {103, 1.0f}, {57, 1.0f}, {96, 1.0f}, {89, 0.0f}, {63, 0.0f},
        {68, 0.0f},  {74, 0.0f}, {80, 0.0f}, {85, 0.0f}, {55, 0.0f}};
    ASSERT_EQ(fake.changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fake.changes[i].index, expected[i].first) << i;
        EXPECT_EQ(fake.changes[i].value, expected[i].second) << i;
        // The bend centre is queued after the three commands, before the rest.
        EXPECT_EQ(fake.changes[i].queuedBefore, i < 3 ? 0u : 1u) << i;
    }
    ASSERT_EQ(instrument(2).pendingEvents.size(), 1u);
    const VstMidiEvent& bend = instrument(2).pendingEvents[0];
    // A MIDI pitch bend on the first channel with LSB 0 and MSB 0x40 is the centre value, 64 * 128
    // = 8192.
    EXPECT_EQ(static_cast<unsigned char>(bend.midiData[0]), 0xE0);
    EXPECT_EQ(bend.midiData[1], 0x00);
    EXPECT_EQ(bend.midiData[2], 0x40);
    EXPECT_EQ(instrument(2).pan, 64);
    EXPECT_TRUE(instrument(5).pendingEvents.empty());
    // The pan is reset to 64 even on a slot without an instance, though nothing is queued there.
    EXPECT_EQ(instrument(5).pan, 64);
    // Channels 8 and up are sampled voices: their instruments are not touched.
    EXPECT_EQ(gHostSlots[5 * 8].pan, 64);
}

// The slot owns the bank buffers that were allocated with new[]; the header reset frees them, sets
// the pointers to null and sets each sample count to 0.
TEST_F(SongStoreTest, HeaderResetReleasesBankBuffersAndEntriesMatchNothing) {
    SongSlot& slot = gSongSlots[6];
    for (int i = 0; i < 3; ++i) {
        slot.bankBuffers[i] = new int16_t[100]();
        slot.bankKeys[i] = static_cast<int16_t>(60 + i);
        slot.bankSampleCounts[i] = 100;
    }
    slot.bankLastIndex = 2;
    ResetSongHeader(slot);
    for (int i = 0; i < kSampleBankEntries; ++i) {
        EXPECT_EQ(slot.bankBuffers[i], nullptr);
        EXPECT_EQ(slot.bankSampleCounts[i], 0);
    }
    EXPECT_EQ(slot.bankLastIndex, 0);
}

TEST_F(SongStoreTest, ResetOfASlotOutsideTheTableChangesNothing) {
    fake.attach(instrument(0));
    // Both -1 and kSongSlotCount are out of range, so neither call reaches the attached instance.
    ResetSongSlot(-1);
    ResetSongSlot(kSongSlotCount);
    EXPECT_TRUE(fake.changes.empty());
}

}  // namespace
