// The data readers: the sound-effect list and its volumes, and the stage maps.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/record/game_record.h"
#include "game/record/sound_effect_list.h"
#include "game/record/stage_maps.h"
#include "platform/kit/fake/fake_kit.h"

namespace fs = std::filesystem;

namespace {

// Runs in a fresh working folder holding data/se0.wav, data/se1.wav and
// data/se2.wav.
class DataFolderTest : public ::testing::Test {
protected:
    // Needs HOME to be set. Three wav files holding just "RIFF" are written, and the working
    // folder changes so that the relative "data/..." paths the readers open land here.
    void SetUp() override {
        kit::fake::Reset();
        root = fs::path(std::getenv("HOME")) / "work";
        fs::create_directories(root / "data");
        for (const char* name : {"data/se0.wav", "data/se1.wav", "data/se2.wav"}) std::ofstream(root / name) << "RIFF";
        previous = fs::current_path();
        fs::current_path(root);
    }
    // The working folder is restored before the test folder is removed. The sound-effect globals
    // go back to count 0 and handles -1, the state BeforeAnyListIsReadNoEffectHasASound expects.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
        kit::fake::Reset();
        gSeCount = 0;
        std::fill(std::begin(gSeHandles), std::end(gSeHandles), -1);
    }
    // Binary mode keeps "\r\n" and any other bytes exactly as given.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    fs::path root, previous;
};

using SoundEffectListTest = DataFolderTest;

TEST_F(SoundEffectListTest, BeforeAnyListIsReadNoEffectHasASound) {
    // -1 marks "no sound". Handle 0 would name a sound, so the start fill must not be zero.
    for (int handle : gSeHandles) ASSERT_EQ(handle, -1) << "handle 0 would name a sound";
    EXPECT_EQ(gSeCount, 0);
    // With no list read, playing an effect reaches the kit not at all.
    PlaySoundEffect(SE_DEATH);
    EXPECT_TRUE(kit::fake::SoundPlays().empty());
}

TEST_F(SoundEffectListTest, EntriesAreReadUntilTheFirstIncompleteOne) {
    const std::string header = "WAVLIST\r\n";
    // 5 + 300 + 4 = 309 bytes, over the 255-byte name limit.
    const std::string longName = "data/" + std::string(300, 'a') + ".wav";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> volumes;  // of the entries read
    } cases[] = {
        {"two lines, the last ended", header + "data/se0.wav 256\r\ndata/se1.wav 128\r\n", {256, 128}},
        {"lower-case header letter", "wavlist\r\ndata/se0.wav 256", {256}},
        {"one line with blanks and tabs around", header + "  data/se0.wav\t 64  \n\n\n", {64}},
        {"a volume that is no number ends the list", header + "data/se0.wav 10\ndata/se1.wav loud\ndata/se2.wav 30\n", {10}},
        {"a name without a volume is no entry", header + "data/se0.wav 10\ndata/se1.wav\n", {10}},
        {"a name longer than 255 bytes ends the list", header + "data/se0.wav 10\n" + longName + " 20\n", {10}},
        {"a long name ending in digits is no volume", header + longName.substr(0, 255) + "123 20\n", {}},
        {"negative and large volumes are kept as written", header + "data/se0.wav -5 data/se1.wav 300", {-5, 300}},
        {"another header letter reads nothing", "XAVLIST\r\ndata/se0.wav 256\n", {}},
        {"a header shorter than 9 bytes reads nothing", "WAV", {}},
    };
    for (const auto& c : cases) {
        // Each case starts from the state TearDown restores.
        gSeCount = 0;
        std::fill(std::begin(gSeHandles), std::end(gSeHandles), -1);
        // Written with one capitalisation and read with another, so the reader must find the list
        // whatever the case of its name.
        write("data/SeList.WavList", c.bytes);
        LoadSoundEffectList("data/SELIST.wavlist");
        ASSERT_EQ(gSeCount, int(c.volumes.size())) << c.name;
        for (int n = 0; n < gSeCount; ++n) {
            EXPECT_EQ(gSeVolumes[n], c.volumes[size_t(n)]) << c.name;
            // Every listed file exists here, so every entry read gets a handle of 1 or more.
            EXPECT_GE(gSeHandles[n], 1) << c.name;
        }
        // The slot just past the last entry stays -1, so nothing beyond the count is filled.
        EXPECT_EQ(gSeHandles[gSeCount], -1) << c.name;
    }
}

// A missing file still counts as an entry but keeps handle -1. Every load call passes 3, the
// number of plays of one sound allowed at once.
TEST_F(SoundEffectListTest, EachSoundMayPlayThreeTimesAtOnceAndAMissingOneStaysSilent) {
    write("data/SELIST.wavlist", "WAVLIST\r\ndata/se0.wav 256\r\ndata/nothing.wav 256\r\nDATA/SE2.WAV 256\r\n");
    LoadSoundEffectList("data/SELIST.wavlist");
    ASSERT_EQ(gSeCount, 3);
    EXPECT_GE(gSeHandles[0], 1);
    EXPECT_EQ(gSeHandles[1], -1);
    EXPECT_GE(gSeHandles[2], 1) << "sound names ignore case too";
    for (const auto& call : kit::fake::CallsNamed("LoadSoundEffect")) EXPECT_EQ(call.args, (std::vector<int>{3}));
}

// Seventy entries are written with volumes 0 to 69. The count stops at SE_MAX, and volume 63 in
// slot 63 shows the first 64 are the ones kept.
TEST_F(SoundEffectListTest, AListKeepsItsFirst64Entries) {
    std::string bytes = "WAVLIST\r\n";
    for (int n = 0; n < 70; ++n) bytes += "data/se1.wav " + std::to_string(n) + "\r\n";
    write("data/SELIST.wavlist", bytes);
    LoadSoundEffectList("data/SELIST.wavlist");
    EXPECT_EQ(gSeCount, SE_MAX);
    EXPECT_EQ(gSeVolumes[63], 63);
    EXPECT_EQ(kit::fake::CallsNamed("LoadSoundEffect").size(), 64u);
}

// With no list file, no entry is counted and no sound is loaded.
TEST_F(SoundEffectListTest, AMissingListReadsNothing) {
    LoadSoundEffectList("data/SELIST.wavlist");
    EXPECT_EQ(gSeCount, 0);
    EXPECT_TRUE(kit::fake::CallsNamed("LoadSoundEffect").empty());
}

TEST(SoundEffectVolumeTest, ListVolumesBecomeKitVolumes) {
    // volume * (1/256) * 255, truncated, within 0 .. 255.
    const struct {
        int list, kit;
    } cases[] = {
        {256, 255}, {128, 127}, {0, 0}, {1, 0}, {2, 1}, {255, 254}, {300, 255}, {-5, 0},
        {INT_MAX, 255}, {INT_MIN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundEffectKitVolume(c.list), c.kit) << c.list;
}

// Each effect within the count makes two kit calls, volume then play. Entry 1 has handle -1 yet
// still makes both calls, with volume 256 becoming 255. Indexes 2 and -1 lie outside the count of
// 2 and make none.
TEST_F(SoundEffectListTest, PlayingAnEffectSetsItsVolumeThenStartsIt) {
    write("data/SELIST.wavlist", "WAVLIST\r\ndata/se0.wav 128\r\ndata/nothing.wav 256\r\n");
    LoadSoundEffectList("data/SELIST.wavlist");
    // Only the calls made by playback are compared.
    kit::fake::ClearCalls();
    PlaySoundEffect(0);
    PlaySoundEffect(1);   // no sound: the kit ignores handle -1
    PlaySoundEffect(2);   // beyond the list: nothing at all
    PlaySoundEffect(-1);
    using kit::fake::Call;
    EXPECT_EQ(kit::fake::Calls(), (std::vector<Call>{{"SetSoundVolume", {gSeHandles[0], 127}},
                                                     {"PlaySoundOnce", {gSeHandles[0]}},
                                                     {"SetSoundVolume", {-1, 255}},
                                                     {"PlaySoundOnce", {-1}}}));
}

// Each test gets a fresh record on the heap, initialised before any map is loaded.
class StageMapTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        game = std::make_unique<GameRecord>();
        InitGameRecord(*game);
    }
    // A map file: a 20-byte header of 0xEE, then tiles where the byte at
    // 20 + 64 * row + column is (64 * row + column) & 0xFF, cut to size bytes.
    std::string mapBytes(size_t size) {
        // The header bytes are 0xEE, so a header byte read as a tile would show up as 0xEE.
        std::string bytes(20, '\xEE');
        // 100 bytes past the 4096 tiles let a file run beyond the map. The mask wraps tile 256
        // back to 0.
        for (int i = 0; i < 64 * 64 + 100; ++i) bytes += char(i & 0xFF);
        return bytes.substr(0, size);
    }
    std::unique_ptr<GameRecord> game;
};

// Maps are indexed [stage][column][row] while the file runs row by row. Columns and rows from 64
// up to MAP_STRIDE stay 0, and stages without a file stay all zero.
TEST_F(StageMapTest, TilesLandByColumnAndRowAndNothingElseIsWritten) {
    write("data/stage0.fmf", mapBytes(20 + 4096 + 100));  // bytes past the map are not read
    LoadStageMaps(*game);
    for (int c = 0; c < MAP_STRIDE; ++c) {
        for (int r = 0; r < MAP_STRIDE; ++r) {
            // For example, column 5, row 4 is file tile 64 * 4 + 5 = 261, which reads back as 261
            // & 0xFF = 5.
            const int expected = c < 64 && r < 64 ? (64 * r + c) & 0xFF : 0;
            ASSERT_EQ(game->maps[0][c][r], expected) << "column " << c << ", row " << r;
        }
    }
    for (int s = 1; s < STAGE_COUNT; ++s)
        for (int c = 0; c < MAP_STRIDE; ++c)
            for (int r = 0; r < MAP_STRIDE; ++r) ASSERT_EQ(game->maps[s][c][r], 0) << "missing stage " << s;
}

// A file too short for the map fills the tiles it holds and leaves the rest 0. The file name's
// case differs from the stage-0 test.
TEST_F(StageMapTest, AShortFileLeavesTheTilesItLacksEmpty) {
    const struct {
        const char* name;
        size_t bytes;
        int tiles;  // tiles the file holds
    } cases[] = {
        {"100 tiles", 20 + 100, 100},
        {"one tile short", 20 + 4095, 4095},
        {"the header only", 20, 0},
        {"less than the header", 7, 0},
        {"empty", 0, 0},
    };
    for (const auto& c : cases) {
        // Reinitialising clears the previous case's tiles, so the zeros checked come from this
        // load alone.
        InitGameRecord(*game);
        write("data/Stage3.Fmf", mapBytes(c.bytes));
        LoadStageMaps(*game);
        for (int t = 0; t < 64 * 64; ++t) {
            const int column = t % 64, row = t / 64;
            const int expected = t < c.tiles ? t & 0xFF : 0;
            ASSERT_EQ(game->maps[3][column][row], expected) << c.name << ": tile " << t;
        }
        fs::remove(root / "data/Stage3.Fmf");
    }
}

// No map file is written, yet the enemy tables are filled. So they come from placement lists the
// loader holds, not from the data folder.
TEST_F(StageMapTest, EnemyTablesAreFilledFromThePlacementLists) {
    LoadStageMaps(*game);
    const struct {
        int stage, enemy;
        std::vector<int> row;
    } cases[] = {
        {0, 0, {350, 220, 1, 0, 1, 0}},
        {2, 2, {450, 450, 0, 1, 2, 0}},
        {4, 2, {400, 100, 1, 1, 2, 0}},
        {5, 3, {400, 280, 0, 2, 3, 0}},
        {6, 0, {300, 220, 1, 0, 12, 1}},
        {6, 1, {400, 220, 0, 1, 8, 1}},
        {0, 1, {0, 0, 0, 0, 0, 0}},  // past the stage's count
        {6, 2, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each enemy row has six ints. Rows past a stage's enemy count stay all zero.
        const int* row = game->enemyTable[c.stage][c.enemy];
        EXPECT_EQ(std::vector<int>(row, row + 6), c.row) << "stage " << c.stage << " enemy " << c.enemy;
    }
}

}  // namespace
