// The plug-in as a host sees it: loaded with dlopen, driven through its
// AEffect record and dispatcher only.
#include <gtest/gtest.h>

#include <array>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>
#include <string>

#include "synth/params/param_index.h"
#include "tests/common/test_host.h"

namespace {

// Every test gets a cleared host record, the loaded library and one opened instance, and TearDown
// closes that instance. Because lib is a member, the library is destroyed only after TearDown has
// closed the instance.
class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is cleared before open, so the calls made while opening are the only ones
        // recorded.
        HostRecorder::reset();
        ASSERT_TRUE(lib.loaded());
        fx = lib.open();
        ASSERT_NE(fx, nullptr);
    }
    void TearDown() override { closePlugin(fx); }

    // The defaults let a test pass only the arguments an opcode reads.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return fx->dispatcher(fx, opcode, index, value, ptr, opt);
    }

    PluginLibrary lib{QUORBEL_SO_PATH};
    AEffect* fx = nullptr;
};

// Both exported names must make an instance. Each must ask the host exactly one thing:
// audioMasterVersion, with a null effect (no instance exists yet) and index and value 0.
TEST(PluginEntry, BothNamesMakeAnInstanceAndAskTheHostVersionOnce) {
    PluginLibrary lib(QUORBEL_SO_PATH);
    for (const char* name : {"VSTPluginMain", "main"}) {
        SCOPED_TRACE(name);
        HostRecorder::reset();
        AEffect* fx = lib.open(HostRecorder::callback, name);
        ASSERT_NE(fx, nullptr);
        const auto calls = HostRecorder::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].opcode, audioMasterVersion);
        EXPECT_EQ(calls[0].effect, nullptr);
        EXPECT_EQ(calls[0].index, 0);
        EXPECT_EQ(calls[0].value, 0);
        closePlugin(fx);
    }
}

// reset(0) is the version-zero host this test names: the open is refused after exactly one version
// call. Calling the entry with no callback at all must also give null. The final reset leaves the
// default answer for later tests.
TEST(PluginEntry, HostAnsweringVersionZeroOrNoHostGetsNoInstance) {
    PluginLibrary lib(QUORBEL_SO_PATH);
    HostRecorder::reset(0);
    EXPECT_EQ(lib.open(), nullptr);
    EXPECT_EQ(HostRecorder::count(audioMasterVersion), 1);
    EXPECT_EQ(lib.entry("VSTPluginMain")(nullptr), nullptr);
    HostRecorder::reset();
}

TEST_F(LoadedPlugin, RecordHoldsTheInstrumentsIdentity) {
    // The instance's identity as a host reads it. The same uniqueID, 0x5A4F5641, is 1515148865 in
    // decimal.
    EXPECT_EQ(fx->magic, CCONST('V', 's', 't', 'P'));
    EXPECT_EQ(fx->numPrograms, 292);
    EXPECT_EQ(fx->numParams, 97);
    EXPECT_EQ(fx->numInputs, 2);
    EXPECT_EQ(fx->numOutputs, 2);
    EXPECT_EQ(fx->flags, 0x131);
    EXPECT_EQ(fx->initialDelay, 0);
    EXPECT_EQ(fx->ioRatio, 1.0f);
    EXPECT_EQ(fx->uniqueID, 0x5A4F5641);
    EXPECT_EQ(fx->version, 1);
    EXPECT_NE(fx->object, nullptr);
    EXPECT_EQ(fx->user, nullptr);
    EXPECT_NE(fx->dispatcher, nullptr);
    EXPECT_NE(fx->process, nullptr);
    EXPECT_NE(fx->setParameter, nullptr);
    EXPECT_NE(fx->getParameter, nullptr);
    EXPECT_NE(fx->processReplacing, nullptr);
    EXPECT_NE(fx->processDoubleReplacing, nullptr);

    // The deprecated entry points do nothing, whatever they are given.
    StereoBuffer out(16, 0.25f);
    // The accumulating process entry gets null inputs, yet it must leave the outputs untouched:
    // out.left[0] stays 0.25.
    fx->process(fx, nullptr, out.data(), 16);
    fx->processDoubleReplacing(fx, nullptr, nullptr, 16);
    EXPECT_EQ(out.left[0], 0.25f);
}

TEST_F(LoadedPlugin, DispatcherAnswers) {
    struct Case {
        const char* what;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        VstIntPtr answer;
    };
    // Each row is an opcode with its index and value, sent with a null ptr and opt 0, and the
    // answer it must return. Among them: effSetTotalSampleToProcess echoes 12345, a null event
    // block still answers 1, and opcode 999 answers 0.
    const Case cases[] = {
        {"open", effOpen, 0, 0, 0},
        {"identify", effIdentify, 0, 0, 0x4E764566},
        {"program", effGetProgram, 0, 0, 0},
        {"sample rate", effSetSampleRate, 0, 0, 0},
        {"block size", effSetBlockSize, 0, 512, 0},
        {"mains off", effMainsChanged, 0, 0, 0},
        {"automatable 0", effCanBeAutomated, 0, 0, 1},
        {"automatable 96", effCanBeAutomated, kPitchBendRange, 0, 1},
        {"category", effGetPlugCategory, 0, 0, kPlugCategSynth},
        {"vendor version", effGetVendorVersion, 0, 0, 4200},
        {"vst version", effGetVstVersion, 0, 0, 2400},
        {"start", effStartProcess, 0, 0, 0},
        {"stop", effStopProcess, 0, 0, 0},
        {"current midi program", effGetCurrentMidiProgram, 0, 0, -1},
        {"total samples", effSetTotalSampleToProcess, 0, 12345, 12345},
        {"process events without block", effProcessEvents, 0, 0, 1},
        {"get vu", effGetVu, 0, 0, 0},
        {"string to parameter", effString2Parameter, 0, 0, 0},
        {"bypass", effSetBypass, 0, 1, 0},
        {"tail size", effGetTailSize, 0, 0, 0},
        {"parameter properties", effGetParameterProperties, 0, 0, 0},
        {"keys required", effKeysRequired, 0, 0, 0},
        {"midi program name", effGetMidiProgramName, 0, 0, 0},
        {"begin set program", effBeginSetProgram, 0, 0, 0},
        {"shell next", effShellGetNextPlugin, 0, 0, 0},
        {"process precision", effSetProcessPrecision, 0, 1, 0},
        {"midi outputs", effGetNumMidiOutputChannels, 0, 0, 0},
        {"unknown opcode", 999, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(c.opcode, c.index, c.value), c.answer) << c.what;
    }
    // effCanDo must answer 0 for every string, the empty one included. A writable copy is passed
    // because ptr is a void*.
    for (const char* capability : {"receiveVstMidiEvent", "receiveVstEvents", "sendVstEvents", ""}) {
        std::string s = capability;
        EXPECT_EQ(dispatch(effCanDo, 0, 0, s.data()), 0) << capability;
    }
}

// The buffer is filled with 0xAA so that any stray write shows. For "ZOVA" (4 characters), STREQ
// checks that buffer[4] is 0, and buffer[5] must still be 0xAA.
TEST_F(LoadedPlugin, NamesAreWrittenWithTheirTerminatorOnly) {
    struct Case {
        VstInt32 opcode;
        const char* text;
    };
    for (const Case& c : {Case{effGetEffectName, "Quorbel"}, Case{effGetVendorString, "ZOVA.lum"},
                          Case{effGetProductString, "ZOVA"}}) {
        std::array<char, 80> buffer;
        buffer.fill('\xAA');
        EXPECT_EQ(dispatch(c.opcode, 0, 0, buffer.data()), 1);
        EXPECT_STREQ(buffer.data(), c.text);
        EXPECT_EQ(buffer[std::strlen(c.text) + 1], '\xAA') << "wrote past the name of " << c.text;
    }
}

// Mains off asks the host nothing. Mains on asks exactly once: audioMasterWantMidi with value 1
// and this instance.
TEST_F(LoadedPlugin, MainsOnAsksForMidiExactlyOnce) {
    HostRecorder::reset();
    dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(HostRecorder::calls().size(), 0u);
    dispatch(effMainsChanged, 0, 1);
    const auto calls = HostRecorder::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[0].value, 1);
    EXPECT_EQ(calls[0].effect, fx);
}

TEST_F(LoadedPlugin, HostScanAndPlayAskTheHostForNothingElse) {
    // The reset drops the version call made in SetUp. After a full scan-and-play sequence (sample
    // rate passed in opt), every recorded call must be audioMasterWantMidi.
    HostRecorder::reset();
    std::array<char, 80> text{};
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 1024);
    dispatch(effGetEffectName, 0, 0, text.data());
    dispatch(effGetPlugCategory);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    MidiBlock midi;
    midi.add(0, 0x90, 60, 100).add(100, 0x80, 60, 0);
    dispatch(effProcessEvents, 0, 0, midi.events());
    StereoBuffer in(441), out(441);
    fx->processReplacing(fx, in.data(), out.data(), 441);
    fx->setParameter(fx, kAlgorithm, 0.5f);
    fx->getParameter(fx, kAlgorithm);
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    for (const HostCall& c : HostRecorder::calls()) EXPECT_EQ(c.opcode, audioMasterWantMidi);
}

TEST_F(LoadedPlugin, ProgramNumbersOutsideTheBankChangeNothing) {
    // Valid programs are 0..291. 292, -1, -292 and 2^32 must leave the program at 0. If 2^32 were
    // cut to 32 bits it would become 0.
    for (VstIntPtr bad : {VstIntPtr{292}, VstIntPtr{-1}, VstIntPtr{1} << 32, VstIntPtr{-292}}) {
        dispatch(effSetProgram, 0, bad);
        EXPECT_EQ(dispatch(effGetProgram), 0) << bad;
    }
    dispatch(effSetProgram, 0, 291);
    EXPECT_EQ(dispatch(effGetProgram), 291);
}

TEST_F(LoadedPlugin, ToleratesMalformedHostInput) {
    // Frame counts of zero or below render nothing and still drain the queue.
    StereoBuffer out(8, 0.5f);
    MidiBlock midi;
    midi.add(0, 0x90, 60, 100).add(3, 0x90, 200, 255);
    // Frame counts of 0 or below must not write the outputs, even with events queued on each
    // round.
    for (VstInt32 frames : {0, -1, -100000}) {
        dispatch(effProcessEvents, 0, 0, midi.events());
        fx->processReplacing(fx, nullptr, out.data(), frames);
        EXPECT_EQ(out.left[0], 0.5f);
    }
    // Null and negative event blocks, null entries, foreign events, bytes above 127.
    std::vector<unsigned char> raw(offsetof(VstEvents, events) + 3 * sizeof(VstEvent*), 0);
    auto* events = reinterpret_cast<VstEvents*>(raw.data());
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    MidiBlock bytes;
    bytes.add(5, 0xFF, 0xFF, 0xFF);
    events->numEvents = 3;
    VstEvent** list = events->events;
    list[0] = nullptr;
    list[1] = &sysex;
    list[2] = bytes.events()->events[0];
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, events), 1);
    // A negative count, and then no block at all, must each still answer 1.
    events->numEvents = -7;
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, events), 1);
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, nullptr), 1);
    // Renders whatever the malformed blocks left queued.
    fx->processReplacing(fx, nullptr, out.data(), 8);
    // Null name buffers and null outputs are refused rather than written.
    EXPECT_EQ(dispatch(effGetEffectName, 0, 0, nullptr), 0);
    fx->processReplacing(fx, nullptr, nullptr, 8);
}

}  // namespace

namespace {

// One entry per thread of this process in the Linux /proc task directory.
int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(PluginLibraryExports, OnlyTheTwoEntries) {
    // nm lists only the dynamic symbols the library defines. The name is the last field of each
    // line.
    FILE* pipe = popen("nm -D --defined-only '" QUORBEL_SO_PATH "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        // If a line has no space, rfind gives npos and npos + 1 wraps to 0, so the whole line is
        // kept.
        symbols.push_back(s.substr(s.rfind(' ') + 1));
    }
    // A zero status means nm itself succeeded, so an empty list cannot pass unnoticed.
    ASSERT_EQ(pclose(pipe), 0);
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"VSTPluginMain", "main"}));
}

// Three rounds of the calls a host makes while scanning. Once each library has been unloaded, the
// thread count must equal the count before, so no round leaves a thread behind.
TEST(HostScan, OpenNamesCategoryCloseUnloadLeavesNoThread) {
    const int before = threadCount();
    for (int round = 0; round < 3; ++round) {
        PluginLibrary lib(QUORBEL_SO_PATH);
        HostRecorder::reset();
        AEffect* fx = lib.open();
        ASSERT_NE(fx, nullptr);
        std::array<char, 80> text{};
        fx->dispatcher(fx, effOpen, 0, 0, nullptr, 0.0f);
        fx->dispatcher(fx, effGetEffectName, 0, 0, text.data(), 0.0f);
        fx->dispatcher(fx, effGetVendorString, 0, 0, text.data(), 0.0f);
        fx->dispatcher(fx, effGetProductString, 0, 0, text.data(), 0.0f);
        fx->dispatcher(fx, effGetVendorVersion, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(fx->dispatcher(fx, effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategSynth);
        EXPECT_EQ(fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f), 1);
        // One host call per round: the version asked at open.
        EXPECT_EQ(HostRecorder::calls().size(), 1u) << "only the version was asked";
    }
    EXPECT_EQ(threadCount(), before);
}

}  // namespace

namespace {

TEST(HostScan, ClosingAndUnloadingReleasesTheLibrary) {
    {
        PluginLibrary lib(QUORBEL_SO_PATH);
        AEffect* fx = lib.open();
        ASSERT_NE(fx, nullptr);
        StereoBuffer out(64);
        fx->processReplacing(fx, nullptr, out.data(), 64);
        closePlugin(fx);
    }
    // RTLD_NOLOAD never maps the file; it returns a handle only if the library is still resident
    // after the close and unload.
    EXPECT_EQ(dlopen(QUORBEL_SO_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed mapped";
}

}  // namespace
