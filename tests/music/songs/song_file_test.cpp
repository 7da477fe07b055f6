// A whole song file from disk, with its voices, presets, title and samples.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "compile_helpers.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

namespace fs = std::filesystem;

// SetUp builds $HOME/Data with the song stored under an upper-case name, the sample list, and two
// 100-frame silent waves that the list refers to.
class SongFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(std::getenv("HOME")) / "Data";
        fs::create_directories(folder);
        const fs::path fixtures = fs::path(TEST_FIXTURES_DIR) / "music" / "songs" / "fixtures";
        // By default std::filesystem::copy_file fails if the target exists, so each test relies on
        // TearDown having removed the folder.
        fs::copy_file(fixtures / "march.tlx", folder / "MARCH.TLX");
        fs::copy_file(fixtures / "drums.kvblist", folder / "drums.kvblist");
        for (const char* name : {"kick.wav", "snare.wav"}) writeSilentWave(folder / name, 100);
    }
    void TearDown() override {
        // PCM handles are released and slot 4 is rebuilt before the files go, so the next test
        // starts with no samples and an empty slot.
        kit::ReleaseAllPcm();
        ConstructSongSlot(gSongSlots[4]);
        fs::remove_all(folder);
    }
    // put writes each value little-endian, one byte at a time. The header describes mono 16-bit
    // PCM at 44100 Hz, with a byte rate of 44100 * 2 = 88200 and a block align of 2. For 100
    // frames the data size is 200 and the RIFF size is 36 + 200 = 236.
    static void writeSilentWave(const fs::path& path, uint32_t frames) {
        std::ofstream out(path, std::ios::binary);
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        out << "RIFF";
        put(36 + 2 * frames, 4);
        out << "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(44100, 4);
        put(88200, 4);
        put(2, 2);
        put(16, 2);
        out << "data";
        put(2 * frames, 4);
        for (uint32_t i = 0; i < frames; ++i) put(0, 2);
    }
    // Returns the time of the first loop-back event on the given track of slot 4, or -1 if the
    // track has none.
    static int loopBackTime(int track) {
        for (const Ev& e : TrackEvents(track, 4))
            if (e.type == EV_LOOP_BACK) return e.time;
        return -1;
    }

    fs::path folder;
};

TEST_F(SongFile, CompilesWithItsDefinitionsAndSamples) {
    // The name is looked up without regard to case.
    CompileSong((fs::path(std::getenv("HOME")) / "data" / "march.tlx").c_str(), 4);
    const SongSlot& s = gSongSlots[4];
    ASSERT_TRUE(s.loaded);
    EXPECT_STREQ(s.title, "Little March");
    EXPECT_TRUE(s.songVoices[1].defined);
    EXPECT_EQ(s.songVoices[1].params[0], 4);
    EXPECT_EQ(s.songVoices[1].params[11], 31);
    EXPECT_TRUE(s.songVoices[2].defined);
    EXPECT_EQ(s.songVoices[2].params[0], 2);
    EXPECT_EQ(s.songVoices[2].params[1], 7);
    EXPECT_EQ(s.effectPresets[1].type, 4);
    EXPECT_EQ(s.effectPresets[1].values[0], 250.0f);

    // The list file names two samples. The frame count of 100 matches the waves written in SetUp,
    // and PCM handles start at 1.
    EXPECT_EQ(s.sampleSource, SOURCE_LIST);
    ASSERT_EQ(s.listCount, 2);
    EXPECT_EQ(s.listKeys[1], 50);
    EXPECT_GE(s.listHandles[0], 1);
    EXPECT_EQ(s.listFrameCounts[1], 100);

    // The first nine events of track 0 are the track's opening settings, all at time 0, ending
    // with the loop start.
    const std::vector<Ev> first = TrackEvents(0, 4);
    ASSERT_GE(first.size(), 9u);
    const std::vector<Ev> opening(first.begin(), first.begin() + 9);
    EXPECT_EQ(opening, (std::vector<Ev>{{EV_TEMPO, 132, 0}, {EV_PROGRAM, 1, 0}, {EV_EFFECT_PRESET, 0, 0},
                                         {EV_VOLUME, 12, 0}, {EV_PAN, 64, 0}, {EV_TRANSPOSE, 0, 0},
                                         {EV_DETUNE, 0, 0}, {EV_VELLIST_OFF, 0, 0}, {EV_LOOP_START, 0, 0}}));
    // Worked from the note lengths of each track's loop.
    EXPECT_EQ(loopBackTime(0), 900);
    EXPECT_EQ(loopBackTime(1), 576);
    EXPECT_EQ(loopBackTime(8), 384);
    EXPECT_EQ(s.tracks[1].velList[2], 80);
    // Track index 2 receives no events from this song.
    EXPECT_TRUE(TrackEvents(2, 4).empty());
}

TEST_F(SongFile, SampleDirectiveOffersTheFileToBothLoaders) {
    // Compiling with a song path inside the folder lets "kit.kvb" be found next to it, even though
    // the file on disk is named "Kit.kvb".
    const std::string song = (folder / "song.tlx").string();
    // A bank: one entry, key 60, two data bytes right behind the end key.
    std::ofstream(folder / "Kit.kvb", std::ios::binary)
        << std::string("\x10KVBANK\0\0\x3C\0\0\0\x06\0\0\0\x02\xFF\xFF\0\0", 22);
    // "(T9)c" places its note on track index 8, the track checked below.
    CompileSongText(".A sample =kit.kvb\r\n(T9)c", 4, song);
    const SongSlot& s = gSongSlots[4];
    EXPECT_EQ(s.sampleSource, SOURCE_BANK);
    EXPECT_EQ(s.bankKeys[0], 60);
    EXPECT_EQ(s.bankSampleCounts[0], 4);
    EXPECT_EQ(TrackEvents(8, 4), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
    // A line that ends without CR names the file without its LF.
    CompileSongText(".a=drums.kvblist\n(T9)c", 4, song);
    // A second compile with a list directive replaces the bank as the slot's sample source.
    EXPECT_EQ(s.sampleSource, SOURCE_LIST);
    EXPECT_EQ(s.listCount, 2);
    EXPECT_EQ(TrackEvents(8, 4), (std::vector<Ev>{On(48, 0), Off(48, 48)}));
}

TEST_F(SongFile, AFileThatCannotBeOpenedLeavesTheSlotResetAndNotLoaded) {
    // An event is planted first so the test can see that a failed open still clears the slot's
    // events.
    gSongSlots[4].events[0][0].type = EV_NOTE_ON;
    CompileSong((folder / "absent.tlx").c_str(), 4);
    EXPECT_FALSE(gSongSlots[4].loaded);
    EXPECT_TRUE(TrackEvents(0, 4).empty());
    // A folder path cannot be opened as a song either.
    CompileSong(folder.c_str(), 4);
    EXPECT_FALSE(gSongSlots[4].loaded);
}

}  // namespace
