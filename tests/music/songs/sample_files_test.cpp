// Sample lists, sample banks and the ADPCM decoder; in-memory PCM sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/songs/adpcm_decoder.h"
#include "music/songs/sample_bank.h"
#include "music/songs/sample_list.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Writes the low 16 bits of v, low byte first; put32le joins two such halves. The big-endian pair
// below writes the high byte first, which the bank images need.
void put16le(Bytes& b, int v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32le(Bytes& b, uint32_t v) {
    put16le(b, v & 0xFFFF);
    put16le(b, v >> 16);
}
void put16be(Bytes& b, int v) {
    b.push_back((v >> 8) & 0xFF);
    b.push_back(v & 0xFF);
}
void put32be(Bytes& b, uint32_t v) {
    put16be(b, v >> 16);
    put16be(b, v & 0xFFFF);
}

// Builds a 44-byte PCM WAVE header (format tag 1, a 16-byte fmt chunk) and then the data; the RIFF
// size is 36 plus the data length. Byte rate and block align follow from channels and bits, so 2
// channels of 16 bits give 4 bytes per frame. No pad byte is added for an odd data length.
Bytes Wave(int channels, int bits, int rate, const Bytes& data) {
    Bytes b = {'R', 'I', 'F', 'F'};
    put32le(b, 36 + data.size());
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32le(b, 16);
    put16le(b, 1);
    put16le(b, channels);
    put32le(b, rate);
    put32le(b, rate * channels * bits / 8);
    put16le(b, channels * bits / 8);
    put16le(b, bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32le(b, data.size());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Each test gets an empty HOME/songs folder and works on song slot 1. TearDown releases every PCM
// handle, reconstructs slot 1 and removes the folder, so nothing reaches the next test.
class SampleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(std::getenv("HOME")) / "songs";
        fs::create_directories(folder);
        // The loaders take the folder as text and append the name, so the trailing slash is
        // needed.
        folderText = folder.string() + "/";
    }
    void TearDown() override {
        kit::ReleaseAllPcm();
        ConstructSongSlot(gSongSlots[1]);
        fs::remove_all(folder);
    }
    void write(const std::string& name, const Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void write(const std::string& name, const std::string& text) { write(name, Bytes(text.begin(), text.end())); }
    // Both loaders read the same file; the tests depend on each one leaving the slot alone for a
    // file in the other format.
    void loadBoth(const std::string& name) {
        LoadSampleList(name.c_str(), 1, "", folderText.c_str());
        LoadSampleBank(name.c_str(), 1, "", folderText.c_str());
    }
    // Empty when the entry has no buffer, so unused entries compare equal to {}.
    std::vector<int16_t> bankSamples(int i) {
        const SongSlot& s = gSongSlots[1];
        if (!s.bankBuffers[i]) return {};
        return std::vector<int16_t>(s.bankBuffers[i], s.bankBuffers[i] + s.bankSampleCounts[i]);
    }
    // A bank of the given (key, data) entries, data right behind the end key.
    static Bytes Bank(const std::vector<std::pair<int, Bytes>>& entries, bool endKey = true) {
        // The 8-byte header: the value 16, the letters KVB and four zero bytes.
        Bytes b = {16, 'K', 'V', 'B', 0, 0, 0, 0};
        // Data begins after the header, 10 bytes per entry and the optional 2-byte end key.
        size_t dataAt = 8 + 10 * entries.size() + (endKey ? 2 : 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            put16be(b, entries[i].first);
            // Each entry is a 2-byte key, a 4-byte offset and a 4-byte size. The offset counts
            // from the end of the offset field, 8 + 10i + 6, so a single entry with its data at 20
            // gets the offset 20 - 14 = 6.
            put32be(b, static_cast<uint32_t>(dataAt - (8 + 10 * i + 6)));
            put32be(b, static_cast<uint32_t>(entries[i].second.size()));
            dataAt += entries[i].second.size();
        }
        // 0xFFFF ends the entry list.
        if (endKey) put16be(b, 0xFFFF);
        for (const auto& e : entries) b.insert(b.end(), e.second.begin(), e.second.end());
        return b;
    }

    fs::path folder;
    std::string folderText;
};

// Lookup ignores case (ST.WAV opens st.wav), and handles start at 1. Eight bytes of 16-bit stereo
// are 2 frames, so frames 2 and -1 answer -1. Unsigned 8-bit is widened by subtracting 128 and
// shifting by 8 (255 gives 32512), and a mono value fills both channels. A broken header, a
// missing file, a released handle and handle 0 all answer -1 or false.
TEST_F(SampleFiles, PcmSoundsReadAsSixteenBitFrames) {
    Bytes stereo;
    for (int v : {1000, -1000, 32767, -32768}) put16le(stereo, v);
    write("st.wav", Wave(2, 16, 44100, stereo));
    write("m8.wav", Wave(1, 8, 22050, Bytes{0, 128, 255}));
    write("bad.wav", std::string("RIFF....WAVEjunk"));

    const int st = kit::LoadPcm(folderText + "ST.WAV");
    ASSERT_GE(st, 1);
    int channels = 0, bits = 0, rate = 0, a = 0, b = 0;
    ASSERT_TRUE(kit::PcmFormat(st, channels, bits, rate));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(kit::PcmFrames(st), 2);
    EXPECT_EQ(kit::PcmReadFrame(st, 1, a, b), 0);
    EXPECT_EQ(a, 32767);
    EXPECT_EQ(b, -32768);
    EXPECT_EQ(kit::PcmReadFrame(st, 2, a, b), -1);
    EXPECT_EQ(kit::PcmReadFrame(st, -1, a, b), -1);

    const int m8 = kit::LoadPcm(folderText + "m8.wav");
    ASSERT_GE(m8, 1);
    ASSERT_NE(m8, st);
    ASSERT_TRUE(kit::PcmFormat(m8, channels, bits, rate));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(rate, 22050);
    const int widened[3] = {-32768, 0, 32512};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(kit::PcmReadFrame(m8, i, a, b), 0);
        EXPECT_EQ(a, widened[i]);
        EXPECT_EQ(b, widened[i]);
    }

    EXPECT_EQ(kit::LoadPcm(folderText + "bad.wav"), -1);
    EXPECT_EQ(kit::LoadPcm(folderText + "none.wav"), -1);
    kit::ReleasePcm(st);
    EXPECT_EQ(kit::PcmFrames(st), -1);
    EXPECT_FALSE(kit::PcmFormat(st, channels, bits, rate));
    EXPECT_EQ(kit::PcmReadFrame(st, 0, a, b), -1);
    EXPECT_EQ(kit::PcmFrames(0), -1);
}

// Only whole frames count: the 7 bytes left hold one 4-byte frame, and the 3 after it are dropped.
TEST_F(SampleFiles, PcmSoundWithAShortDataChunkKeepsTheWholeFrames) {
    Bytes wave = Wave(2, 16, 44100, Bytes(10, 0));
    wave.resize(wave.size() - 3);  // the chunk claims 10 bytes; 7 remain
    write("short.wav", wave);
    const int h = kit::LoadPcm(folderText + "short.wav");
    ASSERT_GE(h, 1);
    EXPECT_EQ(kit::PcmFrames(h), 1);
}

// The list is read as whitespace-separated octave, note and file name, not line by line, so "5 d"
// and missing.wav on the next line form the fourth entry. A key is octave × 12 plus the note, and
// here accidentals cross the octave: b+ of octave 4 is 60 and c- is 47. Mono 10 bytes give 5
// frames; stereo 12 bytes give 3.
TEST_F(SampleFiles, ListEntriesMapNotesToSounds) {
    Bytes mono, stereo;
    for (int i = 0; i < 5; ++i) put16le(mono, i);
    for (int i = 0; i < 6; ++i) put16le(stereo, i);
    write("a.wav", Wave(1, 16, 44100, mono));
    write("b.wav", Wave(2, 16, 44100, stereo));
    write("drums.kvblist", std::string("KVBLIST\r\n4 c a.wav\r\n4 b+ B.wav\r\n  4\tc- a.wav 5 d\r\nmissing.wav\r\n"));
    // Lookup of the list name ignores case as well.
    loadBoth("DRUMS.kvblist");

    const SongSlot& s = gSongSlots[1];
    EXPECT_EQ(s.sampleSource, SOURCE_LIST);
    ASSERT_EQ(s.listCount, 4);
    EXPECT_EQ(s.listKeys[0], 48);
    EXPECT_EQ(s.listKeys[1], 60);
    EXPECT_EQ(s.listKeys[2], 47);
    EXPECT_EQ(s.listKeys[3], 62);
    EXPECT_GE(s.listHandles[0], 1);
    EXPECT_EQ(s.listFrameCounts[0], 5);
    EXPECT_EQ(s.listChannelCounts[0], 1);
    EXPECT_EQ(s.listFrameCounts[1], 3);
    EXPECT_EQ(s.listChannelCounts[1], 2);
    EXPECT_EQ(s.listFrameCounts[2], 5);
    // A sound the kit cannot load is still entered.
    EXPECT_EQ(s.listHandles[3], -1);
    EXPECT_EQ(s.listFrameCounts[3], -1);
    EXPECT_EQ(s.listChannelCounts[3], 1);
}

// A note letter x, an uppercase C, a 256-character file name and a 16-character note are each
// skipped without ending the list, so 5 e still enters as 64. From "note c a.wav" on nothing more
// enters, and 6 c never appears.
TEST_F(SampleFiles, ListReadingStopsOrSkipsAtBadEntries) {
    write("a.wav", Wave(1, 16, 44100, Bytes(4, 0)));
    const std::string longName(256, 'x');
    write("l1", std::string("KVBLIST\r\n4 c a.wav\r\n4 x a.wav\r\n4 C a.wav\r\n4 c ") + longName +
                    "\r\n4 cccccccccccccccc a.wav\r\n5 e a.wav\r\nnote c a.wav\r\n6 c a.wav\r\n");
    loadBoth("l1");
    const SongSlot& s = gSongSlots[1];
    ASSERT_EQ(s.listCount, 2);
    EXPECT_EQ(s.listKeys[0], 48);
    EXPECT_EQ(s.listKeys[1], 64);

    // A last entry without its file name ends the list.
    write("l2", std::string("KVBLIST\r\n4 c a.wav\r\n5 d"));
    // "5 d" has no file name after it.
    loadBoth("l2");
    EXPECT_EQ(s.listCount, 1);

    // The tables hold 99 entries.
    std::string many = "KVBLIST\r\n";
    // 120 entries are written, and only 99 are kept.
    for (int i = 0; i < 120; ++i) many += "4 c a.wav\r\n";
    write("l3", many);
    loadBoth("l3");
    EXPECT_EQ(s.listCount, 99);
}

// A header that starts with a lowercase k, a missing file, an empty file and an empty name each
// leave the list count, the sample source and the empty bank buffers as set here.
TEST_F(SampleFiles, FilesOfTheOtherFormatOrMissingLeaveTheSlotAlone) {
    SongSlot& s = gSongSlots[1];
    s.listCount = 3;
    s.sampleSource = SOURCE_LIST;
    write("x.txt", std::string("kVBLIST\r\n4 c a.wav\r\n"));
    loadBoth("x.txt");
    loadBoth("absent");
    write("empty", std::string());
    loadBoth("empty");
    // A name that leaves only the folder names no file.
    loadBoth("");
    // Loading the bare folder path as a sound fails too.
    EXPECT_EQ(kit::LoadPcm(folderText), -1);
    EXPECT_EQ(s.listCount, 3);
    EXPECT_EQ(s.sampleSource, SOURCE_LIST);
    EXPECT_EQ(s.bankBuffers[0], nullptr);
}

// bankLastIndex is the index of the last entry read, 2 for three entries. Each byte gives two
// samples, so 3 bytes give 6; entry 3 was never written and has no buffer.
TEST_F(SampleFiles, BankEntriesDecodeAsTheCodecStates) {
    write("b.kvb", Bank({{60, {0x00, 0x00}}, {62, {0x80, 0x80}}, {64, {0x44, 0x7C, 0xF0}}}));
    loadBoth("b.kvb");
    const SongSlot& s = gSongSlots[1];
    EXPECT_EQ(s.sampleSource, SOURCE_BANK);
    EXPECT_EQ(s.bankLastIndex, 2);
    EXPECT_EQ(s.bankKeys[0], 60);
    EXPECT_EQ(s.bankKeys[2], 64);
    EXPECT_EQ(bankSamples(0), (std::vector<int16_t>{0, 32, 64, 96}));
    EXPECT_EQ(bankSamples(1), (std::vector<int16_t>{0, -32, 0, -32}));
    // Worked by hand from the step and index tables.
    EXPECT_EQ(bankSamples(2), (std::vector<int16_t>{256, 592, 192, 1024, 1136, -480}));
    EXPECT_EQ(bankSamples(3), (std::vector<int16_t>{}));
}

// 8 header bytes, 10 for the entry, 2 for the end key and 1 of data make 21; the offset field
// occupies bytes 10 to 13.
TEST_F(SampleFiles, BankWithOneEntryHasItsDataAtOffsetSix) {
    const Bytes bank = Bank({{60, {0x00}}});
    ASSERT_EQ(bank.size(), 21u);
    EXPECT_EQ((std::vector<int>(bank.begin() + 10, bank.begin() + 14)), (std::vector<int>{0, 0, 0, 6}));
    write("one.kvb", bank);
    loadBoth("one.kvb");
    EXPECT_EQ(bankSamples(0), (std::vector<int16_t>{0, 32}));
}

// With no end key the reader stops after 96 entries, indices 0 to 95, and entry 95's single byte
// decodes to 2 samples.
TEST_F(SampleFiles, BankReadsNinetySixEntriesAndNoMore) {
    std::vector<std::pair<int, Bytes>> entries;
    for (int i = 0; i < 97; ++i) entries.push_back({i, {static_cast<unsigned char>(i)}});
    write("full.kvb", Bank(entries, false));
    loadBoth("full.kvb");
    const SongSlot& s = gSongSlots[1];
    EXPECT_EQ(s.bankLastIndex, 95);
    EXPECT_EQ(s.bankKeys[95], 95);
    EXPECT_EQ(s.bankSampleCounts[95], 2);
}

// Entries the second bank does not fill are cleared to null and 0. An empty bank still sets the
// source to the bank.
TEST_F(SampleFiles, ASecondBankReplacesTheFirst) {
    write("b1.kvb", Bank({{60, {1, 2, 3}}, {61, {4}}}));
    write("b2.kvb", Bank({{70, {0}}}));
    loadBoth("b1.kvb");
    loadBoth("b2.kvb");
    const SongSlot& s = gSongSlots[1];
    EXPECT_EQ(s.bankLastIndex, 0);
    EXPECT_EQ(s.bankKeys[0], 70);
    EXPECT_EQ(bankSamples(0), (std::vector<int16_t>{0, 32}));
    EXPECT_EQ(s.bankBuffers[1], nullptr);
    EXPECT_EQ(s.bankSampleCounts[1], 0);
    // An empty bank leaves no entry with samples.
    write("b3.kvb", Bank({}));
    loadBoth("b3.kvb");
    for (int i = 0; i < kSampleBankEntries; ++i) EXPECT_EQ(s.bankBuffers[i], nullptr);
    EXPECT_EQ(s.sampleSource, SOURCE_BANK);
}

// Byte 8+10+5 is the low byte of entry 1's offset, and 200 there points past the file. Bytes
// 8+20+6 to 9 are entry 2's size. Both entries keep their keys and their place in the count but
// get no buffer, while entry 0 still decodes.
TEST_F(SampleFiles, BankEntriesOutsideTheFileAreSilentOrEndTheList) {
    Bytes bank = Bank({{60, {0x00, 0x00}}, {61, {0x00}}, {62, {0x00}}});
    // Entry 1's data lies past the end; entry 2 claims 4 GiB.
    bank[8 + 10 + 5] = 200;
    bank[8 + 20 + 6] = bank[8 + 20 + 7] = bank[8 + 20 + 8] = bank[8 + 20 + 9] = 0xFF;
    write("bad.kvb", bank);
    loadBoth("bad.kvb");
    const SongSlot& s = gSongSlots[1];
    EXPECT_EQ(s.bankLastIndex, 2);
    EXPECT_EQ(bankSamples(0), (std::vector<int16_t>{0, 32, 64, 96}));
    EXPECT_EQ(s.bankKeys[1], 61);
    EXPECT_EQ(s.bankBuffers[1], nullptr);
    EXPECT_EQ(s.bankSampleCounts[1], 0);
    EXPECT_EQ(s.bankBuffers[2], nullptr);

    // An entry list cut off inside an entry ends before it.
    Bytes cut = Bank({{60, {0x00}}, {61, {0x00}}}, false);
    // This keeps the header, entry 0's 10 bytes and 4 bytes of entry 1, so only entry 0 is read.
    cut.resize(8 + 10 + 4);
    write("cut.kvb", cut);
    loadBoth("cut.kvb");
    EXPECT_EQ(s.bankLastIndex, 0);
    EXPECT_EQ(s.bankKeys[0], 60);
    EXPECT_EQ(s.bankBuffers[0], nullptr);  // its data lay in the part cut off
}

// Every index is checked against floor(16 × 1.1^j), including index 48, where the saturation test
// shows the index stopping.
TEST(AdpcmDecoder, StepTableIsSixteenTimesPowersOfOnePointOne) {
    for (int j = 0; j < kAdpcmSteps; ++j)
        EXPECT_EQ(kAdpcmStepTable[j], static_cast<int>(std::floor(16.0 * std::pow(1.1, j)))) << j;
    EXPECT_EQ(kAdpcmStepTable[48], 1552);
}

// Code 7 is fed repeatedly until the output clamps at 32767 while the predictor is still below it,
// and the 1000-step limit ends the loop if that never happens. Further codes hold the output at
// 32767 while the predictor catches up and the index stops at 48.
TEST(AdpcmDecoder, OutputSaturatesBeforeThePredictor) {
    AdpcmState state;
    int16_t out = 0;
    int steps = 0;
    while (out < 32767 && steps < 1000) {
        out = DecodeAdpcmNibble(state, 7);
        ++steps;
    }
    ASSERT_EQ(out, 32767);
    EXPECT_LT(state.predictor, 32767);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(DecodeAdpcmNibble(state, 7), 32767);
    EXPECT_EQ(state.predictor, 32767);
    EXPECT_EQ(state.index, 48);
}

}  // namespace
