// The generated game data: every file the game loads is there, in the layout
// its reader expects, and the generators give the same bytes on every run.
#include <gtest/gtest.h>
#include <png.h>

#include "tests/common/wav_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every generated file is read from the data folder the build names, so the tests check what the
// build produced rather than copies of their own.
const fs::path kData = GAME_DATA_DIR;
// Paths in SELIST.wavlist are relative to the folder above the data folder, so sound-list entries
// are resolved from here.
const fs::path kGameFolder = kData.parent_path();

// Reads a whole file as bytes; a missing or unreadable file gives an empty vector, which the size
// checks in the tests then report.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Decoded pixels, four bytes per pixel in rows from the top; width and height stay 0 when decoding
// fails.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The alpha byte of pixel (x, y) is at (y * width + x) * 4 + 3, e.g. (1, 2) in a 16-wide
    // picture gives 135. The coordinates must lie inside the picture.
    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    // Returns true at the first pixel in the w by h box from (x0, y0) whose alpha is above 0, so
    // "opaque" here means not fully clear. A box with no width or height gives false.
    bool AnyOpaque(int x0, int y0, int w, int h) const {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (Alpha(x, y) != 0) return true;
        return false;
    }
};

// Reads a PNG and checks on the way that it is stored as 8-bit RGBA.
Picture LoadPicture(const std::string& name) {
    Picture pic;
    const auto bytes = ReadFile(kData / name);
    // By the PNG layout, the 8-byte signature, the header chunk's length and type and its 4-byte
    // width and height put the bit depth at offset 24 and the colour type at 25, so 26 bytes are
    // enough to read both.
    EXPECT_GE(bytes.size(), 26u) << name;
    // A short file returns the 0 by 0 picture, so the callers' size checks fail instead of reading
    // past the end.
    if (bytes.size() < 26) return pic;
    // These checks look at the stored format, because the decode below converts any format to RGBA
    // and would hide an RGB or palette file.
    EXPECT_EQ(bytes[24], 8) << name << ": bit depth";
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGBA) << name << ": colour type";
    // libpng's simplified API needs a zeroed png_image with its version set before the header is
    // read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return pic;
    // Asks for RGBA output, so rgba always has four bytes per pixel whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    pic.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows. Width and height are set only when the read succeeds,
    // so a failed decode leaves 0 by 0 for the size checks to catch.
    if (png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) {
        pic.width = static_cast<int>(image.width);
        pic.height = static_cast<int>(image.height);
    }
    return pic;
}

struct PictureSize {
    const char* name;
    int width, height;
};

TEST(GameData, EveryPictureHasTheSizeItsDrawingAssumes) {
    const PictureSize pictures[] = {
        {"C_ZOVA_LOGO.png", 256, 256}, {"C_TUTORIAL.png", 256, 256}, {"C_BACK1.png", 256, 256},
        {"C_BAR.png", 16, 16},         {"C_BOSS.png", 288, 64},      {"C_CLEAR.png", 41, 32},
        {"c_ending1.png", 512, 384},   {"c_ending2.png", 256, 256},  {"C_PELKO.png", 192, 64},
        {"C_ITEMS.png", 48, 80},       {"c_map_chip.png", 256, 256}, {"c_monsters.png", 192, 96},
        {"c_opening.png", 512, 256},   {"C_TITLE.png", 256, 256},    {"C_WAKU.png", 240, 32},
    };
    // A picture that fails to load comes back 0 by 0, so both checks fail and name the file.
    for (const auto& p : pictures) {
        const Picture pic = LoadPicture(p.name);
        EXPECT_EQ(pic.width, p.width) << p.name;
        EXPECT_EQ(pic.height, p.height) << p.name;
    }
}

TEST(GameData, TheBackgroundIsOpaqueAndTheTutorialLeavesTheHitPointsClear) {
    const Picture back = LoadPicture("C_BACK1.png");
    // Stopping here keeps Alpha from indexing an empty buffer when the load fails.
    ASSERT_EQ(back.width, 256);
    // Every background pixel must be fully opaque (255), not merely non-clear.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(back.Alpha(x, y), 255) << x << "," << y;
    const Picture tutorial = LoadPicture("C_TUTORIAL.png");
    ASSERT_EQ(tutorial.width, 256);
    // The tutorial's top 32 rows must be fully clear, and the rest must hold something.
    EXPECT_FALSE(tutorial.AnyOpaque(0, 0, 256, 32));
    EXPECT_TRUE(tutorial.AnyOpaque(0, 32, 256, 224));
}

TEST(GameData, SpriteCellsAreDrawnWithTheirFeetOnTheAnchorRow) {
    // Cells whose body box must hold a sprite standing on the box's last row.
    struct Sheet {
        const char* name;
        // Cell size in pixels, and how many cells sit in one row of the sheet.
        int cellW, cellH, perRow;
        std::vector<int> standing;  // cells with feet on the bottom row
        std::vector<int> drawn;     // other cells that must not be empty
        // Cells that must be fully clear.
        std::vector<int> empty;
    };
    const Sheet sheets[] = {
        {"C_PELKO.png", 32, 32, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {10, 11}},
        {"c_monsters.png", 32, 32, 6, {0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15}, {4, 5, 10, 11, 16, 17}, {}},
        {"C_BOSS.png", 48, 64, 6, {0, 1, 2, 3}, {4, 5}, {}},
    };
    for (const auto& s : sheets) {
        const Picture pic = LoadPicture(s.name);
        // A failed load stops here, before the cell checks read outside an empty picture.
        ASSERT_GT(pic.width, 0) << s.name;
        // Turns a cell number into its top-left pixel, e.g. cell 8 on a 6-per-row 32 by 32 sheet
        // is column 2, row 1, at (64, 32).
        auto origin = [&](int cell) { return std::pair{(cell % s.perRow) * s.cellW, (cell / s.perRow) * s.cellH}; };
        for (int cell : s.standing) {
            auto [x, y] = origin(cell);
            // Only the cell's last row is checked, across the middle 16 columns: for boss cell 2
            // (48 by 64) that is x 104 to 119 at y 63.
            EXPECT_TRUE(pic.AnyOpaque(x + 8, y + s.cellH - 1, 16, 1)) << s.name << " cell " << cell << ": feet";
        }
        for (int cell : s.drawn) {
            auto [x, y] = origin(cell);
            EXPECT_TRUE(pic.AnyOpaque(x, y, s.cellW, s.cellH)) << s.name << " cell " << cell;
        }
        for (int cell : s.empty) {
            auto [x, y] = origin(cell);
            EXPECT_FALSE(pic.AnyOpaque(x, y, s.cellW, s.cellH)) << s.name << " cell " << cell;
        }
    }
    // Defeated guardians lie with their body box at (8..23, 16..31).
    const Picture boss = LoadPicture("C_BOSS.png");
    // Cells 4 and 5 lie on the first row of the boss sheet, so x is cell * 48 + 8, and the check
    // is on row 31, the last row of the body box, not the cell's last row 63.
    for (int cell : {4, 5}) EXPECT_TRUE(boss.AnyOpaque(cell * 48 + 8, 31, 16, 1)) << "guardian cell " << cell;
}

TEST(GameData, EveryItemCellIsDrawnAndTheUnusedOnesAreClear) {
    const Picture items = LoadPicture("C_ITEMS.png");
    ASSERT_EQ(items.width, 48);
    // The top-left corners of the drawn 16 by 16 cells, 11 of the sheet's 15.
    const std::set<std::pair<int, int>> used = {{0, 0},  {16, 0},  {32, 0},  {0, 16}, {16, 16}, {32, 16},
                                                {0, 32}, {0, 48}, {16, 48}, {32, 48}, {0, 64}};
    // Each cell must be drawn exactly when its corner is in the set, so a stray mark in an unused
    // cell fails as well as a missing item.
    for (int y = 0; y < 80; y += 16)
        for (int x = 0; x < 48; x += 16)
            EXPECT_EQ(items.AnyOpaque(x, y, 16, 16), used.count({x, y}) == 1) << "item cell " << x << "," << y;
}

TEST(GameData, EveryTileTheStagesUseHasAPictureAndTheVoidHasNone) {
    const Picture chip = LoadPicture("c_map_chip.png");
    ASSERT_EQ(chip.width, 256);
    // Tile 0, the void, must have no picture.
    EXPECT_FALSE(chip.AnyOpaque(0, 0, 16, 16));
    std::set<int> used;
    for (int stage = 0; stage < 7; ++stage) {
        const auto bytes = ReadFile(kData / ("STAGE" + std::to_string(stage) + ".fmf"));
        // After the 20-byte header, each byte is one tile number, and every distinct value used by
        // any of the seven stages is collected.
        for (size_t i = 20; i < bytes.size(); ++i) used.insert(bytes[i]);
    }
    for (int v : used) {
        if (v == 0 || v == 32) continue;  // the void, and the open air over the background
        // Tile v sits at column v % 16 and row v / 16 of the 256-wide sheet, e.g. tile 37 is at
        // (80, 32).
        EXPECT_TRUE(chip.AnyOpaque((v % 16) * 16, (v / 16) * 16, 16, 16)) << "tile " << v;
    }
}

int Peak(const WavContents& wav) {
    int peak = 0;
    // Each sample is widened before abs, so -32768 gives 32768 without overflow.
    for (int16_t v : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

double Seconds(const WavContents& wav) {
    // Sample count divided by channels and rate, e.g. 88200 stereo samples at 44100 give 1.0. A
    // failed read has 0 channels and gives 0 rather than dividing by zero.
    return wav.channels ? static_cast<double>(wav.samples.size()) / wav.channels / wav.rate : 0;
}

// Audible, 16-bit at the rate the mixer plays, and never clipped.
void ExpectPlayableSound(const WavContents& wav, const std::string& name) {
    EXPECT_TRUE(wav.ok) << name;
    EXPECT_EQ(wav.rate, 44100) << name;
    EXPECT_EQ(wav.bits, 16) << name;
    EXPECT_GT(Peak(wav), 3000) << name;
    // Staying below 32767 means no sample reached full scale at either end.
    EXPECT_LT(Peak(wav), 32767) << name;
}

TEST(GameData, TheSoundEffectListNamesSevenSoundsThatFitTheirMoments) {
    const auto bytes = ReadFile(kData / "SELIST.wavlist");
    ASSERT_GE(bytes.size(), 9u);
    // The file starts with a 9-byte header line, and the rest is parsed as whitespace-separated
    // name and volume pairs.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), "WAVLIST\r\n");
    std::istringstream entries(std::string(bytes.begin() + 9, bytes.end()));
    struct Expected {
        double minSeconds, maxSeconds;
    };
    // death, catch, throw, enemy defeated, item, special item, player hit
    const Expected expected[] = {{1.0, 2.0}, {0.01, 0.15}, {0.01, 0.12}, {0.3, 0.5},
                                 {0.1, 0.6}, {0.7, 1.5},   {0.05, 0.3}};
    std::string path;
    int volume = 0;
    size_t n = 0;
    // Reading stops at the end or at the first pair that does not parse.
    while (entries >> path >> volume) {
        // This stops the test before the nth entry would index past the table of ranges.
        ASSERT_LT(n, std::size(expected)) << "more than seven entries";
        SCOPED_TRACE(path);
        EXPECT_GE(volume, 0);
        EXPECT_LE(volume, 256);
        const WavContents wav = ReadWavFile((kGameFolder / path).string());
        ExpectPlayableSound(wav, path);
        // Entries are matched to the ranges by position, so the list's order is part of what is
        // checked.
        EXPECT_GE(Seconds(wav), expected[n].minSeconds);
        EXPECT_LE(Seconds(wav), expected[n].maxSeconds);
        ++n;
    }
    EXPECT_EQ(n, std::size(expected));
    // eof is set only when parsing ran to the end; a volume that is not a number sets failbit
    // first, leaving eof clear.
    EXPECT_TRUE(entries.eof()) << "an entry that does not read as a name and a volume";
}

const char* const kSongs[] = {"BGM00_opening.tlx", "BGM01a_stage1.tlx", "BGM01b_stage2.tlx",
                              "BGM02_stageclear.tlx", "BGM03_boss.tlx", "BGM04_gameover.tlx",
                              "BGM05_gameclear.tlx", "BGM06_title.tlx", "BGM07_ending.tlx"};

TEST(GameData, SongsAreCrLfTextAndTheirSampleListsNamePlayableSounds) {
    // A set, so a sample list shared by several songs is checked once.
    std::set<std::string> lists;
    for (const char* song : kSongs) {
        SCOPED_TRACE(song);
        const auto bytes = ReadFile(kData / song);
        ASSERT_FALSE(bytes.empty());
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare LF at byte " << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "a bare CR at byte " << i;
            }
            ASSERT_NE(bytes[i], 0xFF) << "a byte that ends the song at " << i;
        }
        // Lines are split at LF, so each line still ends in its CR.
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::string line;
        while (std::getline(lines, line, '\n')) {
            if (line.rfind(".A", 0) != 0 && line.rfind(".a", 0) != 0) continue;
            // Takes the text between '=' and the final CR: ".A=drums.kvblist\r" has 17 characters
            // and '=' at 2, so substr(3, 13) gives "drums.kvblist".
            const std::string name = line.substr(line.find('=') + 1, line.size() - line.find('=') - 2);
            EXPECT_TRUE(fs::exists(kData / name)) << name;
            lists.insert(name);
        }
    }
    ASSERT_FALSE(lists.empty()) << "no song names its drums";
    for (const std::string& list : lists) {
        const auto bytes = ReadFile(kData / list);
        ASSERT_GE(bytes.size(), 9u);
        // Each list starts with 'K', and its 9-byte header is skipped before the octave, note and
        // sample triples are read.
        EXPECT_EQ(bytes[0], 'K') << list;
        std::istringstream entries(std::string(bytes.begin() + 9, bytes.end()));
        int octave = 0;
        std::string note, wav;
        int n = 0;
        while (entries >> octave >> note >> wav) {
            // The note must start with one of the seven note letters.
            EXPECT_NE(std::string("cdefgab").find(note[0]), std::string::npos) << note;
            ExpectPlayableSound(ReadWavFile((kData / wav).string()), wav);
            ++n;
        }
        // A list with no readable triple fails here.
        EXPECT_GT(n, 0) << list;
    }
}

// Runs a generator into a temporary file and compares its bytes with the build's.
void ExpectSameBytesAgain(const std::string& command, const fs::path& built) {
    // The test program runs in a fresh temporary home of its own.
    const fs::path again = fs::path(std::getenv("HOME")) / ("again-" + built.filename().string());
    // The output path is appended in single quotes, and the generator must exit with status 0.
    ASSERT_EQ(std::system((command + " '" + again.string() + "'").c_str()), 0) << command;
    // The file is compared byte for byte with the one the build made.
    EXPECT_EQ(ReadFile(again), ReadFile(built)) << built;
    fs::remove(again);
}

TEST(GameData, TheGeneratorsGiveTheSameBytesOnEveryRun) {
    const std::string assets = ASSETS_DIR;
    // Each generator gets the same inputs the build gives it; the stage builder takes the legend
    // file before the map.
    ExpectSameBytesAgain(std::string(PAINT_PICTURE) + " " + assets + "/pictures/c_ending1.pic", kData / "c_ending1.png");
    ExpectSameBytesAgain(std::string(SYNTH_SOUND) + " " + assets + "/sounds/dr_snare.snd", kData / "dr_snare.wav");
    ExpectSameBytesAgain(std::string(BUILD_STAGE_MAP) + " " + assets + "/maps/legend.txt " + assets + "/maps/stage3.txt",
                         kData / "STAGE3.fmf");
}

}  // namespace
