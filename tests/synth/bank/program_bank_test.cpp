// The bank file: its reader over real files, the construction read, the
// factory programs and the safe save.
#include <sys/resource.h>

#include <csignal>
#include <cerrno>
#include <cmath>
#include <functional>

#include "synth/bank/factory_presets.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"
#include "tests/synth/bank_fixture.h"
#include "tests/synth/bank/unprivileged_child.h"

namespace {

// Fills bytes from position and seed, each value in 0..250, so buffers made with different seeds
// differ and a misplaced copy shows up. Example: i = 0, seed = 1 gives (0 + 17 + 5) % 251 = 22.
Bytes pattern(size_t size, unsigned seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>((i * 131 + seed * 17 + 5) % 251);
    return b;
}

// Overwrites the first four bytes in host byte order; the reader picks the layout from this int.
Bytes withFirstInt(Bytes b, int32_t first) {
    std::memcpy(b.data(), &first, sizeof first);
    return b;
}

// A byte range [from, to) of the bank that the file overwrote with file[src...].
struct Span {
    // The bank bytes [from, to) must equal the file bytes starting at src; every byte outside all
    // spans must keep the sentinel value.
    size_t from, to, src;
};

using BankReader = BankTest;

TEST_F(BankReader, ReadsEachLayoutAsFarAsTheFileGoesAndNothingMore) {
    const Bytes current = withFirstInt(pattern(sizeof(ProgramBank), 1), kBankVersion);
    Bytes currentOtherCount = current;
    const int32_t count55 = 55;
    // A second header int of 55 still reads the whole file into the bank, so this count does not
    // limit what is read.
    std::memcpy(currentOtherCount.data() + 4, &count55, 4);
    const Bytes old = withFirstInt(pattern(kNumPrograms * kOldRecordSize, 2), 12345);
    const Bytes foreign = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes foreign1000 = pattern(1000, 3);
    std::copy(foreign.begin(), foreign.end(), foreign1000.begin());

    std::vector<Span> oldSpans;
    // In the older layout, file record k of 408 bytes lands at bank offset 8 + k * 416. The bank's
    // 8-byte header and the last 8 bytes of each 416-byte record keep their old contents.
    for (size_t k = 0; k < kNumPrograms; ++k) oldSpans.push_back({8 + k * 416, 8 + k * 416 + 408, k * 408});

    struct Case {
        const char* what;
        Bytes file;
        std::vector<Span> changed;
    };
    // A file whose first int is not the version is read in the older layout. For "abc" the three
    // bytes land at 8..11. The bytes 0x68 0x10 0x00 read little-endian as 0x1068 = 4200, the
    // version, so they land at 0..3. Their missing fourth byte is left alone. An empty file still
    // counts as read and changes nothing. For the foreign file, records 0 and 1 are whole, and
    // record 2 holds only 1000 - 816 = 184 bytes, so it fills 840..1024.
    const Case cases[] = {
        {"current layout, whole", currentOtherCount, {{0, sizeof(ProgramBank), 0}}},
        {"older layout, whole", old, oldSpans},
        {"empty", {}, {}},
        {"3 bytes", {'a', 'b', 'c'}, {{8, 11, 0}}},
        {"3 bytes that read as 4200", {0x68, 0x10, 0x00}, {{0, 3, 0}}},
        {"header only", Bytes(current.begin(), current.begin() + 8), {{0, 8, 0}}},
        {"half a current file", Bytes(current.begin(), current.begin() + 60740), {{0, 60740, 0}}},
        {"longer than a bank", [&] { Bytes b = current; b.resize(b.size() + 100, 0xEE); return b; }(),
         {{0, sizeof(ProgramBank), 0}}},
        {"foreign file of 1000 bytes", foreign1000, {{8, 416, 0}, {424, 832, 408}, {840, 1024, 816}}},
    };
    // The bank is filled with known bytes before each read, so every byte the read did not touch
    // can be checked.
    const Bytes sentinel = pattern(sizeof(ProgramBank), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBankBytes(sentinel);
        writeFile(bankPath, c.file);
        ASSERT_TRUE(readProgramBankFile(bankPath));
        Bytes expected = sentinel;
        for (const Span& s : c.changed)
            std::copy(c.file.begin() + s.src, c.file.begin() + s.src + (s.to - s.from), expected.begin() + s.from);
        const Bytes got = bankBytes();
        // The bytes are compared one at a time so that a failure names the first wrong byte.
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "bank byte " << i;
    }
}

TEST_F(BankReader, FilesThatCannotBeReadLeaveTheBankAlone) {
    const Bytes before = bankBytes();
    // errno is cleared first, so the ENOENT seen afterwards can only come from this read.
    errno = 0;
    EXPECT_FALSE(readProgramBankFile(bankPath));
    EXPECT_EQ(errno, ENOENT);
    std::filesystem::create_directory(bankPath);
    EXPECT_FALSE(readProgramBankFile(bankPath));
    EXPECT_EQ(errno, EISDIR);
    std::filesystem::remove(bankPath);
    // Opening a FIFO for reading blocks until a writer appears, so returning at all shows the
    // reader does not wait on one.
    ASSERT_EQ(mkfifo(bankPath.c_str(), 0600), 0);
    EXPECT_FALSE(readProgramBankFile(bankPath)) << "a pipe is not read, and does not hang the reader";
    EXPECT_EQ(bankBytes(), before);
}

using Construction = BankTest;

// Constructing an instance with no bank file writes the factory bank at once. The file is 121480
// bytes, byte for byte the in-memory bank, with header ints 4200 and 97.
TEST_F(Construction, WithoutABankFileWritesTheFactoryProgramsAtOnce) {
    { QuorbelVST synth(HostRecorder::callback); }
    const Bytes file = readFile(bankPath);
    ASSERT_EQ(file.size(), 121480u);
    EXPECT_EQ(file, bankBytes());
    int32_t header[2];
    std::memcpy(header, file.data(), sizeof header);
    EXPECT_EQ(header[0], 4200);
    EXPECT_EQ(header[1], 97);
    const ProgramRecord& first = gProgramBank.programs[0];
    // The name is a 24-byte field, padded with zero bytes.
    EXPECT_EQ(std::string(first.name, 24), std::string("Analog Bass #2+FBsynth\0\0", 24));
    // Parameters are stored scaled by their maximum: algorithm 6 becomes 6/7 and a pitch bend
    // range of 2 becomes 2/127.
    EXPECT_EQ(first.param[kAlgorithm], 6.0f / 7.0f);
    for (const ProgramRecord& r : gProgramBank.programs) {
        EXPECT_EQ(r.param[kPolyphony], 1.0f);
        EXPECT_EQ(r.param[kOscKeySync], 1.0f);
        EXPECT_EQ(r.param[kPitchBendRange], 2.0f / 127.0f);
    }
    EXPECT_TRUE(ui.messages.empty()) << "the first save is silent";
}

TEST_F(Construction, ReadsAnExistingFileAndNeverOverwritesOneItCannotRead) {
    // A readable file is taken as it is.
    Bytes mine = bankBytes();
    // Name is 10 characters plus its terminator, written into record 0's name field just past the
    // 8-byte header.
    std::memcpy(mine.data() + 8, "My program", 11);
    writeFile(bankPath, mine);
    { QuorbelVST synth(HostRecorder::callback); }
    EXPECT_EQ(programName(gProgramBank.programs[0]), "My program");
    EXPECT_EQ(readFile(bankPath), mine);

    // A directory in the file's place: factory programs in memory only.
    std::filesystem::remove(bankPath);
    std::filesystem::create_directory(bankPath);
    // This resets the bank, which still holds "My program" from the read above, so the factory
    // name seen next comes from this construction.
    initProgramBank();
    { QuorbelVST synth(HostRecorder::callback); }
    EXPECT_TRUE(std::filesystem::is_directory(bankPath));
    EXPECT_EQ(programName(gProgramBank.programs[0]), "Analog Bass #2+FBsynth");
    std::filesystem::remove(bankPath);
    // No temporary or backup file may be left in the folder.
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(Construction, NeverOverwritesAFileItMayNotRead) {
    // The folder is the user's own, so the file could be replaced; only
    // reading it is refused.
    Bytes mine = bankBytes();
    std::memcpy(mine.data() + 8, "Not readable", 13);
    writeFile(bankPath, mine);
    // Mode 0 stops reads only for a non-root user, which is why the construction runs under
    // runUnprivileged.
    ASSERT_EQ(chmod(bankPath.c_str(), 0), 0);
    letUnprivilegedUserIn(home);
    const auto answer = runUnprivileged([] {
        QuorbelVST synth(HostRecorder::callback);
        return programName(gProgramBank.programs[0]);
    });
    // The mode is restored before any skip or check, so readFile and TearDown can still reach the
    // file.
    chmod(bankPath.c_str(), 0600);
    if (!answer) GTEST_SKIP() << "running as root, and the privileges cannot be dropped";
    EXPECT_EQ(*answer, "Analog Bass #2+FBsynth") << "factory programs in memory";
    EXPECT_EQ(readFile(bankPath), mine);
    EXPECT_TRUE(strayFiles().empty());
}

TEST(FactoryPrograms, KeepTheVoiceInvariantsAndTheirNames) {
    for (int k = 0; k < kNumPrograms; ++k) {
        SCOPED_TRACE(k);
        const FmVoiceParams& row = kFactoryPresetParams[k];
        // Every factory row keeps operator mask 15, zeros from kPan through kChipLfoAms and zero
        // waveforms. Each value must lie in 0..kParamMax of its index.
        EXPECT_EQ(row[kOperatorMask], 15);
        for (int i = kPan; i <= kChipLfoAms; ++i) EXPECT_EQ(row[i], 0) << i;
        for (int i : {kOp1Waveform, kOp2Waveform, kOp3Waveform, kOp4Waveform}) EXPECT_EQ(row[i], 0) << i;
        for (int i = 0; i < kFmVoiceParamCount; ++i) {
            EXPECT_GE(row[i], 0) << i;
            EXPECT_LE(row[i], kParamMax[i]) << i;
        }
        const std::string name(kFactoryPresetNames[k], strnlen(kFactoryPresetNames[k], 24));
        EXPECT_FALSE(name.empty());
        // At most 23 bytes leaves a zero byte inside the 24-byte field.
        EXPECT_LE(name.size(), 23u);
    }
    auto name = [](int k) { return std::string(kFactoryPresetNames[k]); };
    // Names are compared byte for byte, with trailing spaces and non-ASCII bytes kept as stored.
    // Programs 8 and 10 share one name.
    EXPECT_EQ(name(175), "Open-hat #3 ");
    EXPECT_EQ(name(173), "Hi-hat Open o4e\xEF\xBD\x9Eg+");
    EXPECT_EQ(name(8), name(10));
    EXPECT_EQ(name(291), "DS 87");
}

TEST(FactoryPrograms, TheTellingRowsHoldTheirStatedVoices) {
    struct Row {
        int program;
        const char* name;
        FmVoiceParams voice;
    };
    const Row rows[] = {
        {0, "Analog Bass #2+FBsynth",
         {6, 7, 15, 0, 0, 0, 0, 0, 0, 0, 0, 31, 0, 0, 12, 1, 18, 1, 1, 0, 0, 0, 31, 0, 1, 12, 1, 4, 1, 2, 0, 0, 0,
          31, 0, 0, 9, 0, 3, 0, 1, 7, 0, 0, 31, 0, 0, 9, 0, 3, 0, 1, 3, 0, 0}},
        {30, "PSG Bass 1",
         {5, 7, 15, 0, 0, 0, 0, 0, 0, 0, 0, 31, 14, 0, 0, 0, 22, 0, 0, 0, 0, 0, 31, 14, 3, 8, 5, 0, 0, 1, 3, 0, 0,
          31, 14, 3, 8, 3, 0, 0, 0, 0, 0, 0, 31, 16, 3, 8, 3, 0, 0, 1, 7, 0, 0}},
        {129, "Sin wave",
         {6, 2, 15, 0, 0, 0, 0, 0, 0, 0, 0, 31, 0, 0, 15, 0, 43, 0, 0, 0, 0, 0, 31, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0,
          31, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 31, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0}},
        {154, "TEMOLA BD o2c",
         {5, 5, 15, 0, 0, 0, 0, 0, 0, 0, 0, 29, 20, 18, 15, 5, 11, 1, 0, 2, 0, 0, 31, 16, 18, 15, 5, 2, 1, 0, 0, 0, 0,
          31, 16, 17, 15, 3, 0, 1, 0, 0, 0, 0, 31, 15, 18, 15, 4, 0, 1, 0, 0, 0, 0}},
        {291, "DS 87",
         {1, 5, 15, 0, 0, 0, 0, 0, 0, 0, 0, 19, 18, 4, 4, 5, 50, 0, 6, 3, 3, 0, 21, 14, 6, 10, 6, 43, 0, 4, 7, 3, 0,
          11, 31, 3, 10, 0, 26, 0, 1, 7, 0, 0, 14, 31, 1, 9, 0, 4, 0, 1, 3, 0, 0}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(std::string(kFactoryPresetNames[r.program]), r.name) << r.program;
        EXPECT_EQ(kFactoryPresetParams[r.program], r.voice) << r.program;
    }
}

using BankSave = BankTest;

TEST_F(BankSave, ReplacesTheFileWholeAndReportsTheBytesWritten) {
    writeFile(bankPath, Bytes(10, 0x55));
    { std::lock_guard<std::mutex> bank(programBankLock()); std::memcpy(gProgramBank.programs[7].name, "Saved", 6); }
    // By the time the save is done, program 7's parameters equal program 3's, all 97 floats.
    takeProgramSnapshot(7, gProgramBank.programs[3].param);
    saveProgramBank(1);
    // The 10-byte file of 0x55 is replaced by the whole bank. One message reports the path and the
    // byte count, 121480.
    EXPECT_EQ(readFile(bankPath), bankBytes());
    EXPECT_EQ(0, std::memcmp(gProgramBank.programs[7].param, gProgramBank.programs[3].param, 97 * 4));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], bankPath + "\n121480バイト書き込み完了");
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(BankSave, AFailedSaveKeepsTheOldFileAndReportsTheError) {
    const Bytes old = pattern(sizeof(ProgramBank), 4);
    struct Case {
        const char* what;
        std::function<bool()> arrange;  // false: cannot be arranged here
        std::function<void()> undo;
        int error;
    };
    // The current file size limit is saved so that undo can restore it exactly.
    rlimit savedLimit{};
    getrlimit(RLIMIT_FSIZE, &savedLimit);
    const Case cases[] = {
        {"a directory in the file's place",
         [&] { return std::filesystem::create_directory(bankPath); }, [] {}, EISDIR},
        {"the disk refusing more bytes part way",
         [&] {
             writeFile(bankPath, old);
             // By default SIGXFSZ ends the process once the 4096-byte limit is passed. Ignoring it
             // makes the write fail with EFBIG instead, well short of the bank's 121480 bytes.
             signal(SIGXFSZ, SIG_IGN);
             rlimit small = savedLimit;
             small.rlim_cur = 4096;
             return setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&] { setrlimit(RLIMIT_FSIZE, &savedLimit); signal(SIGXFSZ, SIG_DFL); }, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        ASSERT_TRUE(c.arrange());
        // This records whether an old file existed, which decides the check below: old contents
        // kept, or the directory still in place.
        const bool wasFile = std::filesystem::is_regular_file(bankPath);
        saveProgramBank(1);
        // Undo runs before the checks, so the size limit and signal setting do not reach readFile
        // or the next case.
        c.undo();
        if (wasFile) EXPECT_EQ(readFile(bankPath), old);
        else EXPECT_TRUE(std::filesystem::is_directory(bankPath));
        ASSERT_EQ(ui.messages.size(), 1u);
        // The message is a fixed first line, then the path, then the error number after the
        // literal "ErroNo:".
        EXPECT_EQ(ui.messages[0], "書き込み失敗\n" + bankPath + "\nErroNo:" + std::to_string(c.error));
        EXPECT_TRUE(strayFiles().empty()) << "the temporary file is removed";
        // Removing the file or the empty directory lets the next case start with nothing at
        // bankPath.
        std::filesystem::remove(bankPath);
    }
}

TEST_F(BankSave, AReadOnlyFolderKeepsTheOldFileAndReportsTheError) {
    const Bytes old = pattern(sizeof(ProgramBank), 4);
    writeFile(bankPath, old);
    letUnprivilegedUserIn(home);
    // With the folder at 0555, a non-root user cannot create files in it, so the save fails with
    // EACCES and the old file stays as it was.
    ASSERT_EQ(chmod(home.c_str(), 0555), 0);
    const auto answer = runUnprivileged([this] {
        saveProgramBank(1);
        return ui.messages.size() == 1 ? ui.messages[0] : std::to_string(ui.messages.size()) + " messages";
    });
    // Write permission is restored before the skip or checks, so TearDown can remove the folder.
    chmod(home.c_str(), 0755);
    if (!answer) GTEST_SKIP() << "running as root, and the privileges cannot be dropped";
    EXPECT_EQ(*answer, "書き込み失敗\n" + bankPath + "\nErroNo:" + std::to_string(EACCES));
    EXPECT_EQ(readFile(bankPath), old);
    EXPECT_TRUE(strayFiles().empty()) << "no temporary file is left";
}

}  // namespace
