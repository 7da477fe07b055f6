// Program selection, names, chunks and the bank commands of an instance, with
// the windows replaced by a recording UI service.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "synth/bank/rename_window.h"
#include "tests/common/test_host.h"
#include "tests/synth/bank_fixture.h"

namespace {

// Each test gets a fresh instance built over the bank that BankTest prepares.
class Synth : public BankTest {
protected:
    void SetUp() override {
        BankTest::SetUp();
        synth = std::make_unique<QuorbelVST>(HostRecorder::callback);
        // Cleared after construction, so a test's expectations on messages count only what its own
        // calls produce.
        ui.messages.clear();
    }
    void TearDown() override {
        // The instance is destroyed before BankTest tears down the bank it reads and writes.
        synth.reset();
        BankTest::TearDown();
    }

    // Reads every parameter through the host interface, so two snapshots compare equal only if no
    // parameter changed.
    std::vector<float> live() {
        std::vector<float> v(kNumParams);
        for (int i = 0; i < kNumParams; ++i) v[i] = synth->getParameter(i);
        return v;
    }
    // Copies the bytes getChunk points at, so a later change to the bank does not alter the saved
    // copy. isPreset picks one program (416 bytes) or the whole bank (121472 bytes).
    Bytes chunk(bool isPreset) {
        void* data = nullptr;
        const VstInt32 size = synth->getChunk(&data, isPreset);
        const auto* p = static_cast<const unsigned char*>(data);
        return Bytes(p, p + size);
    }
    // Writes a name straight into the shared bank under the bank lock, without going through the
    // instance.
    void setName(int program, const char* name) {
        std::lock_guard<std::mutex> bank(programBankLock());
        storeProgramName(gProgramBank.programs[program], name);
    }

    std::unique_ptr<QuorbelVST> synth;
};

using Programs = Synth;

// Program 291 is accepted and 292 refused, so the programs run 0 to 291. A refused number leaves
// both the program number and every live parameter as they were.
TEST_F(Programs, SelectionAppliesOnlyExistingPrograms) {
    // The value is set in the stored program before it is selected, so reading it back live shows
    // that setProgram copies stored values into the live parameters.
    gProgramBank.programs[291].param[kPolyphony] = 0.25f;
    synth->setProgram(291);
    EXPECT_EQ(synth->getProgram(), 291);
    EXPECT_EQ(synth->getParameter(kPolyphony), 0.25f);
    const std::vector<float> before = live();
    // std::numeric_limits<int>::min() checks that the range test still refuses the far end of int,
    // not just values near the bounds.
    for (int bad : {292, -1, std::numeric_limits<int>::min()}) {
        synth->setProgram(bad);
        EXPECT_EQ(synth->getProgram(), 291) << bad;
        EXPECT_EQ(live(), before) << bad;
    }
}

// The 0xAA fill marks bytes the plug-in must not touch. A refused index writes nothing, and a
// valid one writes only the name and its terminating zero.
TEST_F(Programs, NamesAreAtMost24BytesAndNeverWrittenPastTheirEnd) {
    char text[40];
    std::memset(text, 0xAA, sizeof text);
    EXPECT_FALSE(synth->getProgramNameIndexed(0, 292, text));
    EXPECT_FALSE(synth->getProgramNameIndexed(0, -1, text));
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xAA) << "the text is left alone";

    ASSERT_TRUE(synth->getProgramNameIndexed(0, 175, text));
    // Program 175's name is 12 characters with a trailing space, so text[12] holds the zero and
    // text[13] must still be 0xAA.
    EXPECT_STREQ(text, "Open-hat #3 ");
    EXPECT_EQ(static_cast<unsigned char>(text[13]), 0xAA) << "only the name and its zero are written";

    const Bytes file = readFile(bankPath);
    // A 30-character name is cut to 24 bytes: text[24] gets the zero and text[25] stays 0xAA.
    char longName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    synth->setProgramName(longName);
    std::memset(text, 0xAA, sizeof text);
    synth->getProgramName(text);
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(static_cast<unsigned char>(text[25]), 0xAA);
    // The record's terminator byte stays zero after the cut, so the stored name still ends within
    // the record.
    EXPECT_EQ(gProgramBank.programs[0].terminator, 0);
    EXPECT_EQ(readFile(bankPath), file) << "naming does not write the file";
}

using Chunks = Synth;

// A preset chunk is taken only after the live parameters are stored into the current program. The
// pointer handed back is the bank's own record, not a copy. 416 is one ProgramRecord, and 121472
// is 416 × 292, the whole program array.
TEST_F(Chunks, GetChunkStoresTheLiveParametersAndPointsIntoTheBank) {
    synth->setProgram(5);
    synth->setParameter(kPolyphony, 0.5f);
    void* data = nullptr;
    EXPECT_EQ(synth->getChunk(&data, true), 416);
    EXPECT_EQ(data, &gProgramBank.programs[5]);
    EXPECT_EQ(gProgramBank.programs[5].param[kPolyphony], 0.5f);
    EXPECT_EQ(synth->getChunk(&data, false), 121472);
    EXPECT_EQ(data, gProgramBank.programs);
}

// Each kind of chunk is saved, the bank is then disturbed by renames and a stored parameter
// change, and restoring the saved copy must give back the same bytes and keep program 3 selected.
TEST_F(Chunks, BothSizesRoundTripByteForByte) {
    synth->setProgram(3);
    for (bool isPreset : {true, false}) {
        SCOPED_TRACE(isPreset ? "preset" : "bank");
        const Bytes saved = chunk(isPreset);
        setName(3, "changed");
        setName(0, "changed too");
        gProgramBank.programs[3].param[kPolyphony] = 0.125f;
        // setChunk takes a non-const pointer, so a writable copy is passed and saved stays
        // untouched for the comparison.
        Bytes copy = saved;
        EXPECT_EQ(synth->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), isPreset), 1);
        EXPECT_EQ(chunk(isPreset), saved);
        EXPECT_EQ(synth->getProgram(), 3);
    }
    // A host may hand back the bank's own memory.
    const Bytes whole = chunk(false);
    // own points at the bank itself, so source and destination overlap completely. The restore
    // must still leave the bytes unchanged.
    void* own = nullptr;
    synth->getChunk(&own, false);
    EXPECT_EQ(synth->setChunk(own, 121472, false), 1);
    EXPECT_EQ(chunk(false), whole);
}

TEST_F(Chunks, EveryOtherSizeIsRefusedWithNothingChanged) {
    synth->setProgram(7);
    // 200000 bytes of 0x41 is larger than every size tried, so each call gets a readable buffer
    // and is refused for its size alone.
    Bytes big(200000, 0x41);
    const Bytes bank = bankBytes();
    const std::vector<float> before = live();
    for (bool isPreset : {true, false}) {
        // Only 416 for a preset and 121472 for a bank are accepted. The other kind's size is in
        // the list too and must also return 0.
        for (VstInt32 size : {0, 1, 415, 417, 121471, 121473, 121480, isPreset ? 121472 : 416}) {
            EXPECT_EQ(synth->setChunk(big.data(), size, isPreset), 0) << size;
        }
        // A null pointer with the right size is refused as well.
        EXPECT_EQ(synth->setChunk(nullptr, isPreset ? 416 : 121472, isPreset), 0);
    }
    EXPECT_EQ(bankBytes(), bank);
    EXPECT_EQ(live(), before);
    EXPECT_EQ(synth->getProgram(), 7);
}

// The 0xFF fill also covers the terminator and padding after the name. The plug-in must zero those
// while keeping the parameter bytes exactly as sent.
TEST_F(Chunks, StrangeValuesAreAppliedSafelyAndStoredAsSent) {
    const float strange[] = {std::numeric_limits<float>::quiet_NaN(), -3.0f, 7.5f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             1e30f, -0.0f, std::numeric_limits<float>::denorm_min()};
    Bytes preset(416, 0xFF);
    std::memcpy(preset.data(), "Odd", 4);
    // Parameters start at byte 28, and strange[i % 8] repeats the eight values across them, so
    // each kind of value lands on many different parameters.
    for (int i = 0; i < kNumParams; ++i) std::memcpy(preset.data() + 28 + 4 * i, &strange[i % 8], 4);
    ASSERT_EQ(synth->setChunk(preset.data(), 416, true), 1);
    for (int i = 0; i < kNumParams; ++i) {
        const float v = synth->getParameter(i);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << " reads " << v;
    }
    const ProgramRecord& r = gProgramBank.programs[0];
    EXPECT_EQ(0, std::memcmp(r.param, preset.data() + 28, sizeof r.param)) << "stored bytes stay as sent";
    EXPECT_EQ(programName(r), "Odd");
    EXPECT_EQ(r.terminator, 0);
    EXPECT_EQ(r.padding[0] | r.padding[1] | r.padding[2], 0) << "terminator and padding are the plug-in's";

    // Note-on, a program change to program 0 (which now holds these values) and another note-on,
    // all in one block. Every rendered sample must be finite.
    MidiBlock midi;
    midi.add(0, 0x90, 60, 127).add(10, 0xC0, 0, 0).add(20, 0x90, 64, 127);
    StereoBuffer out(256);
    synth->processEvents(midi.events());
    synth->processReplacing(nullptr, out.data(), 256);
    for (float s : out.left) EXPECT_TRUE(std::isfinite(s));
}

TEST_F(Chunks, SubnormalValuesApplyAlikeInsideAndOutsideRendering) {
    // Rendering runs with denormals taken as zero; a program change inside it
    // must clamp as a call from the host does.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // A negative subnormal. With the cycle below, parameters take -denorm_min, this value and
    // +denorm_min by index modulo 3.
    const float small = -std::numeric_limits<float>::min() / 4.0f;
    Bytes preset(416, 0);
    std::memcpy(preset.data(), "Tiny", 5);
    for (int i = 0; i < kNumParams; ++i) {
        const float v = i % 3 == 0 ? -tiny : i % 3 == 1 ? small : tiny;
        std::memcpy(preset.data() + 28 + 4 * i, &v, 4);
    }
    synth->setProgram(9);
    ASSERT_EQ(synth->setChunk(preset.data(), 416, true), 1);
    // Snapshot after program 9 was applied from the host thread, outside rendering.
    const std::vector<float> outside = live();

    // Selecting 0 first makes the MIDI program change to 9 at frame 5 a real switch, applied
    // during processReplacing.
    synth->setProgram(0);
    MidiBlock change;
    change.add(5, 0xC0, 9, 0);
    StereoBuffer out(16);
    synth->processEvents(change.events());
    synth->processReplacing(nullptr, out.data(), 16);
    const std::vector<float> inside = live();
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_FALSE(std::signbit(inside[i])) << "parameter " << i << " reads " << inside[i];
        EXPECT_GE(inside[i], 0.0f) << "parameter " << i;
        // Bit patterns are compared, so -0.0 against +0.0 fails as well.
        EXPECT_EQ(std::bit_cast<uint32_t>(inside[i]), std::bit_cast<uint32_t>(outside[i])) << "parameter " << i;
    }
    void* data = nullptr;
    synth->getChunk(&data, true);
    // getChunk stores the live values into program 9, and none of them may be saved with the sign
    // bit set.
    for (float v : gProgramBank.programs[9].param) EXPECT_FALSE(std::signbit(v)) << "saved " << v;
}

using Commands = Synth;

// The save stores the live parameters into the current program and writes the bank file. It then
// reports the path and 121480 bytes: the 121472-byte program array plus 8 leading bytes.
TEST_F(Commands, SaveStoresTheLiveParametersIntoTheCurrentProgram) {
    synth->setProgram(12);
    synth->setParameter(kPolyphony, 0.5f);
    synth->saveBankCommand();
    EXPECT_EQ(gProgramBank.programs[12].param[kPolyphony], 0.5f);
    EXPECT_EQ(gEditProgram, 12);
    EXPECT_EQ(readFile(bankPath), bankBytes());
    EXPECT_EQ(ui.messages, std::vector<std::string>{bankPath + "\n121480バイト書き込み完了"});
}

// The load path is Quorbel.patch in the directory of the running executable. A missing file
// changes nothing.
TEST_F(Commands, LoadReadsTheFileBesideTheLibraryWithoutApplyingIt) {
    const std::string besideLibrary = libraryBankPath();
    EXPECT_EQ(besideLibrary, std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/Quorbel.patch");
    const std::vector<float> before = live();
    const Bytes bank = bankBytes();
    synth->loadBankCommand();  // no file there: nothing happens
    EXPECT_EQ(bankBytes(), bank);

    Bytes file = bank;
    // Program 0 starts at byte 8 of the file, after the leading bytes. 8 + 28 + 57 × 4 is program
    // 0's parameter 57, the polyphony slot checked at the end.
    std::memcpy(file.data() + 8, "Loaded", 7);
    float quarter = 0.25f;
    std::memcpy(file.data() + 8 + 28 + 57 * 4, &quarter, 4);
    writeFile(besideLibrary, file);
    synth->loadBankCommand();
    // Removed before the checks, so a failing expectation does not leave the file behind for later
    // tests.
    std::filesystem::remove(besideLibrary);
    EXPECT_EQ(bankBytes(), file);
    EXPECT_EQ(live(), before) << "nothing is applied until a program is selected";
    EXPECT_TRUE(ui.messages.empty());
    synth->setProgram(0);
    EXPECT_EQ(synth->getParameter(kPolyphony), 0.25f);
}

// Command parameters act only on exactly 1.0. A second rename while its window is open opens no
// second window. Previous at program 0 and next at 291 stop at the ends.
TEST_F(Commands, ParameterIndicesReachThemOnlyWithExactlyOne) {
    synth->setParameter(kCmdSaveBank, 0.99f);
    EXPECT_TRUE(ui.messages.empty());
    synth->setParameter(kCmdSaveBank, 1.0f);
    EXPECT_EQ(ui.messages.size(), 1u);
    synth->setParameter(kCmdRenameProgram, 1.0f);
    synth->setParameter(kCmdRenameProgram, 1.0f);
    EXPECT_EQ(ui.renameWindowsOpened.size(), 1u);
    // Closes the window so that it does not block the renames below.
    ui.pressCancel();

    synth->setParameter(kCmdPrevProgram, 1.0f);
    EXPECT_EQ(synth->getProgram(), 0);
    synth->setProgram(290);
    synth->setParameter(kCmdNextProgram, 1.0f);
    synth->setParameter(kCmdNextProgram, 1.0f);
    EXPECT_EQ(synth->getProgram(), 291);
    synth->setParameter(kCmdPrevProgram, 1.0f);
    EXPECT_EQ(synth->getProgram(), 290);
}

using Rename = Synth;

// The window keeps the program current when it opened and the live parameters of that moment. OK
// stores those parameters and the new name into program 4 and saves the bank, whatever changed in
// between.
TEST_F(Rename, OkRenamesTheProgramCurrentAtOpeningWithItsParametersThen) {
    synth->setProgram(4);
    synth->setParameter(kPolyphony, 0.5f);
    synth->renameCommand();
    synth->renameCommand();
    ASSERT_EQ(ui.renameWindowsOpened, std::vector<std::string>{programName(gProgramBank.programs[4])});
    EXPECT_TRUE(renameWindowOpen());

    // Changes after opening, and a save by another instance, go elsewhere.
    synth->setParameter(kPolyphony, 0.25f);
    synth->setProgram(9);
    {
        // This instance's save produces its own message, which is cleared so only the save done by
        // OK is counted.
        QuorbelVST other(HostRecorder::callback);
        other.setProgram(2);
        other.saveBankCommand();
    }
    ui.messages.clear();
    ui.pressOk("New name");
    EXPECT_EQ(programName(gProgramBank.programs[4]), "New name");
    EXPECT_EQ(gProgramBank.programs[4].param[kPolyphony], 0.5f);
    EXPECT_NE(programName(gProgramBank.programs[9]), "New name");
    EXPECT_EQ(readFile(bankPath), bankBytes());
    EXPECT_EQ(ui.messages, std::vector<std::string>{bankPath + "\n121480バイト書き込み完了"});
    EXPECT_FALSE(renameWindowOpen());

    synth->renameCommand();
    EXPECT_EQ(ui.renameWindowsOpened.size(), 2u) << "a new window opens once the first is gone";
    ui.pressCancel();
}

// The field keeps 23 bytes and never splits a UTF-8 sequence. A three-byte sequence after 22 bytes
// would end at byte 25 and is dropped whole; after 20 bytes it ends at byte 23 and is kept.
TEST_F(Rename, TheFieldTakesAtMost23BytesAndNeverHalfACharacter) {
    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNOPQRSTUVW"},
        {"ABCDEFGHIJKLMNOPQRSTUV\xEF\xBD\x9E", "ABCDEFGHIJKLMNOPQRSTUV"},
        {"ABCDEFGHIJKLMNOPQRST\xEF\xBD\x9E", "ABCDEFGHIJKLMNOPQRST\xEF\xBD\x9E"},
        {"", ""},
    };
    for (const Case& c : cases) {
        synth->renameCommand();
        ui.pressOk(c.typed);
        EXPECT_EQ(programName(gProgramBank.programs[0]), c.stored);
    }
}

// Cancel leaves the file and messages as they were. A window that fails to open leaves no open
// flag, so the next rename still opens one.
TEST_F(Rename, CancelAndWindowsThatCannotOpenLeaveNothingBehind) {
    const Bytes file = readFile(bankPath);
    synth->renameCommand();
    ui.pressCancel();
    EXPECT_FALSE(renameWindowOpen());
    EXPECT_EQ(readFile(bankPath), file);
    EXPECT_TRUE(ui.messages.empty());

    ui.refuseToOpen = true;
    synth->renameCommand();
    EXPECT_FALSE(renameWindowOpen()) << "the flag is not left set";
    ui.refuseToOpen = false;
    synth->renameCommand();
    EXPECT_TRUE(ui.renameWindowShown());
    ui.pressCancel();
}

using Instances = Synth;

// Eight instances, counting synth, share one bank, so a name set through one reads back through
// another.
TEST_F(Instances, ShareOneBankAndOutliveEachOther) {
    std::vector<std::unique_ptr<QuorbelVST>> more;
    for (int i = 0; i < 7; ++i) more.push_back(std::make_unique<QuorbelVST>(HostRecorder::callback));
    char name[] = "Shared";
    synth->setProgramName(name);
    char seen[25];
    more[6]->getProgramName(seen);
    EXPECT_STREQ(seen, "Shared");

    // Closing some leaves the others with a working bank and rename window.
    more[0].reset();
    more[3].reset();
    synth.reset();
    more[5]->renameCommand();
    ASSERT_TRUE(ui.renameWindowShown());
    ui.pressOk("Still here");
    EXPECT_EQ(programName(gProgramBank.programs[0]), "Still here");
    more[1]->setProgram(100);
    EXPECT_EQ(more[1]->getProgram(), 100);
    // more[2] still reads program 0 after more[1] selected 100, so the program number belongs to
    // each instance.
    EXPECT_EQ(more[2]->getProgram(), 0);

    // The last one closes a window still open.
    more[4]->renameCommand();
    ASSERT_TRUE(ui.renameWindowShown());
    more.clear();
    EXPECT_FALSE(ui.renameWindowShown());
    EXPECT_FALSE(renameWindowOpen());
}

// Building a new instance reloads the bank file over the shared bank, so a rename made only in
// memory is lost.
TEST_F(Instances, EachConstructionReadsTheFileOverTheSharedBank) {
    char name[] = "Only in memory";
    synth->setProgramName(name);
    QuorbelVST later(HostRecorder::callback);
    EXPECT_EQ(programName(gProgramBank.programs[0]), "Analog Bass #2+FBsynth");
}

using PluginThreads = Synth;

// A host thread selects programs, restores chunks, reads names and display text and sets voice
// parameters while this thread renders. Every sample must stay within -1 to 1.
TEST_F(PluginThreads, HostSetsProgramsAndChunksWhileAudioRenders) {
    synth->setParameter(kChorusType, 1.0f);
    synth->setParameter(kDelayType, 1.0f);
    const Bytes preset = chunk(true);
    const Bytes bank = chunk(false);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int k = 0; k < 40; ++k) {
            synth->setProgram(k * 7 % kNumPrograms);
            // Odd k sends the preset copy with isPreset true and even k the bank copy with false,
            // so size and kind always match.
            Bytes copy = k % 2 ? preset : bank;
            synth->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), k % 2 != 0);
            chunk(k % 3 == 0);
            char name[32];
            synth->getProgramName(name);
            synth->getParameterDisplay(k % kNumParams, name);
            synth->setParameter(k % kFmVoiceParamCount, 0.5f);
        }
        done = true;
    });
    MidiBlock midi;
    midi.add(0, 0x90, 60, 100).add(20, 0xC0, 4, 0).add(40, 0xB0, 1, 64).add(60, 0x80, 60, 0);
    StereoBuffer out(64);
    while (!done) {
        synth->processEvents(midi.events());
        synth->processReplacing(nullptr, out.data(), 64);
        for (float s : out.left) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    }
    host.join();
}

}  // namespace
