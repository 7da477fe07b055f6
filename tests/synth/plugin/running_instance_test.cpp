// An instance switched on for processing takes the host's changes through
// the audio thread. It must sound and read back exactly as one switched off,
// call for call, whether the audio thread runs, stays away or runs on
// another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"
#include "tests/synth/bank_fixture.h"

namespace {

// Copies the bytes getChunk points at, so the result does not follow later changes to the bank.
Bytes chunkOf(QuorbelVST& q, bool isPreset) {
    void* data = nullptr;
    const VstInt32 size = q.getChunk(&data, isPreset);
    const auto* p = static_cast<const unsigned char*>(data);
    return Bytes(p, p + size);
}

// Everything a host reads back, as one comparable text. The global filter's
// frequency shows where rendering has swept it; twins that do not render
// alike leave it out.
std::string readBack(QuorbelVST& q, bool withSweep = true) {
    // The program number, name, and each parameter's value and display text are joined with '|'
    // and ':', so one string comparison covers every read.
    std::string all = std::to_string(q.getProgram()) + "|";
    char text[64] = {};
    q.getProgramName(text);
    all += text;
    for (int i = 0; i < kNumParams; ++i) {
        all += "|" + std::to_string(q.getParameter(i)) + ":";
        std::memset(text, 0, sizeof text);
        // With withSweep false, only the global filter frequency's display text is left empty. Its
        // value is still included.
        if (withSweep || i != kGlobalFilterFreq) q.getParameterDisplay(i, text);
        all += text;
    }
    return all;
}

// effMainsChanged with value 1 switches processing on, and value 0 switches it off.
void switchOn(QuorbelVST& q) { q.dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f); }
void switchOff(QuorbelVST& q) { q.dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f); }

// stopped stays switched off and running is switched on at set-up. Each host call is made on both,
// so stopped gives the expected result for running.
class Running : public BankTest {
protected:
    void SetUp() override {
        BankTest::SetUp();
        stopped = std::make_unique<QuorbelVST>(HostRecorder::callback);
        running = std::make_unique<QuorbelVST>(HostRecorder::callback);
        switchOn(*running);
    }
    void TearDown() override {
        stopped.reset();
        running.reset();
        BankTest::TearDown();
    }

    // The same call on both instances.
    void both(const std::function<void(QuorbelVST&)>& call) {
        // stopped goes first, so in the threaded tests the twin already holds the expected state
        // when running is read.
        call(*stopped);
        call(*running);
    }

    std::unique_ptr<QuorbelVST> stopped, running;
};

// A preset with a stereo echo and chorus, so that program switches move the
// effect lines.
Bytes echoPreset(QuorbelVST& q) {
    // Starts from the twin's current preset chunk and overwrites eight parameters and the name in
    // place through the ProgramRecord layout. The name copy includes its zero.
    Bytes preset = chunkOf(q, true);
    auto* record = reinterpret_cast<ProgramRecord*>(preset.data());
    const int indices[] = {68, 69, 73, 74, 75, 77, 78, 79};
    const float values[] = {1.0f, 0.4f, 0.7f, 1.0f, 0.25f, 0.6f, 0.5f, 0.2f};
    for (int k = 0; k < 8; ++k) record->param[indices[k]] = values[k];
    std::memcpy(record->name, "Echoes", 7);
    return preset;
}

// After each call, both instances render the same 128 frames. Their samples, full read-back and
// preset chunk must then match exactly.
TEST_F(Running, EveryHostCallSoundsAndReadsBackAsSwitchedOff) {
    const Bytes preset = echoPreset(*stopped);
    const Bytes bank = chunkOf(*stopped, false);
    const std::vector<std::pair<const char*, std::function<void(QuorbelVST&)>>> calls = {
        {"parameter", [](QuorbelVST& q) { q.setParameter(kOp1TotalLevel, 0.3f); }},
        {"preset chunk", [&](QuorbelVST& q) { q.setChunk(const_cast<unsigned char*>(preset.data()),
                                                         static_cast<VstInt32>(preset.size()), true); }},
        {"echo time", [](QuorbelVST& q) { q.setParameter(kDelayTime, 0.6f); }},
        {"spread", [](QuorbelVST& q) { q.setParameter(kDelaySpread, 0.9f); }},
        {"program", [](QuorbelVST& q) { q.setProgram(6); }},
        {"next program", [](QuorbelVST& q) { q.setParameter(kCmdNextProgram, 1.0f); }},
        {"previous program", [](QuorbelVST& q) { q.setParameter(kCmdPrevProgram, 1.0f); }},
        {"reset voices", [](QuorbelVST& q) { q.setParameter(kCmdResetVoices, 1.0f); }},
        {"program name", [](QuorbelVST& q) { char name[] = "Renamed"; q.setProgramName(name); }},
        {"bank chunk", [&](QuorbelVST& q) { q.setChunk(const_cast<unsigned char*>(bank.data()),
                                                       static_cast<VstInt32>(bank.size()), false); }},
        {"several at once", [](QuorbelVST& q) {
             for (int k = 0; k < 9; ++k) q.setParameter(kFilterEnvAttack + k, 0.1f * static_cast<float>(k));
         }},
        // More than the audio thread takes at once, from the thread that
        // renders: it applies them itself.
        {"instrument changes", [](QuorbelVST& q) {
             for (int p = 20; p < 24; ++p) q.setProgram(p);
             for (int i = 0; i < kFmVoiceParamCount; ++i) q.setParameter(i, static_cast<float>(i % 11) / 11.0f);
         }},
    };
    MidiBlock notes;
    for (int k = 0; k < 6; ++k) notes.add(k, 0x90, 50 + 4 * k, 110);
    // The six notes are queued once, before any call, so both renders start from identical voices.
    both([&](QuorbelVST& q) { q.processEvents(notes.events()); });
    StereoBuffer outStopped(128), outRunning(128);
    for (const auto& [what, call] : calls) {
        both(call);
        stopped->processReplacing(nullptr, outStopped.data(), 128);
        running->processReplacing(nullptr, outRunning.data(), 128);
        EXPECT_EQ(outRunning.left, outStopped.left) << what;
        EXPECT_EQ(outRunning.right, outStopped.right) << what;
        EXPECT_EQ(readBack(*running), readBack(*stopped)) << what;
        EXPECT_EQ(chunkOf(*running, true), chunkOf(*stopped, true)) << what;
    }
}

TEST_F(Running, ReadsRightAfterAChangeWaitForItEvenWithNoAudioThread) {
    // Nobody renders: the host's own thread applies its changes once the
    // audio thread has stayed away long enough.
    both([](QuorbelVST& q) {
        q.setParameter(kDelayType, 1.0f);
        q.setParameter(kDelaySpread, 0.3f);
        q.setParameter(kDelayTime, 0.4f);
    });
    // Read straight after the sets, with no render in between, it must already show the new value.
    EXPECT_EQ(running->getParameter(kDelayTime), stopped->getParameter(kDelayTime));
    both([](QuorbelVST& q) { q.setProgram(9); });
    EXPECT_EQ(running->getProgram(), 9);
    EXPECT_EQ(readBack(*running), readBack(*stopped));
}

// Switching off must apply what the running instance still holds pending. Afterwards, rendering
// the same note gives the same samples as the twin.
TEST_F(Running, SwitchingOffAppliesWhatIsLeftAndLocksAgain) {
    both([](QuorbelVST& q) { q.setProgram(3); });
    both([](QuorbelVST& q) { q.setParameter(kGlobalFilterFreq, 0.7f); });
    switchOff(*running);
    EXPECT_EQ(running->getParameter(kGlobalFilterFreq), 0.7f);
    EXPECT_EQ(readBack(*running), readBack(*stopped));
    StereoBuffer a(64), b(64);
    MidiBlock note;
    note.add(0, 0x90, 60, 100);
    both([&](QuorbelVST& q) { q.processEvents(note.events()); });
    stopped->processReplacing(nullptr, a.data(), 64);
    running->processReplacing(nullptr, b.data(), 64);
    EXPECT_EQ(a.left, b.left);
}

// The program change at frame 10 is applied inside the render, so the host must read program 12
// straight after it. The controller at frame 20 follows the change.
TEST_F(Running, AMidiProgramChangeInTheBlockIsWhatTheHostReadsAfterIt) {
    MidiBlock change;
    change.add(10, 0xC0, 12, 0).add(20, 0xB0, 1, 100);
    both([&](QuorbelVST& q) {
        q.setParameter(kDelayType, 1.0f);
        q.processEvents(change.events());
    });
    StereoBuffer a(64), b(64);
    stopped->processReplacing(nullptr, a.data(), 64);
    running->processReplacing(nullptr, b.data(), 64);
    EXPECT_EQ(running->getProgram(), 12);
    EXPECT_EQ(readBack(*running), readBack(*stopped));
}

// A host thread sets and reads back while the audio thread renders without
// pause; a switched-off twin on the host thread gives what each read must be.
using RunningThreads = Running;

TEST_F(RunningThreads, HostReadsBackWhatItSetWhileAudioRenders) {
    const Bytes preset = echoPreset(*stopped);
    std::atomic<bool> done{false};
    std::thread host([&] {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int k = 0; k < 150; ++k) {
            // The fixed seed repeats the same sequence every run. u(rng) × 96 gives parameter
            // indices 0 to 95.
            const int i = static_cast<int>(u(rng) * 96.0f);
            const float v = u(rng);
            both([&](QuorbelVST& q) { q.setParameter(i, v); });
            // Each read straight after a set must match the switched-off twin while the audio
            // thread keeps rendering.
            EXPECT_EQ(running->getParameter(i), stopped->getParameter(i)) << "parameter " << i;
            if (k % 10 == 0) {
                both([&](QuorbelVST& q) { q.setProgram(k / 10); });
                EXPECT_EQ(running->getProgram(), k / 10);
                Bytes copy = preset;
                both([&](QuorbelVST& q) { q.setChunk(copy.data(), static_cast<VstInt32>(copy.size()), true); });
                EXPECT_EQ(chunkOf(*running, true), chunkOf(*stopped, true));
                // The sweep is left out because only the running instance renders, which moves its
                // global filter frequency display.
                EXPECT_EQ(readBack(*running, false), readBack(*stopped, false));
            }
        }
        done = true;
    });
    MidiBlock notes;
    notes.add(0, 0x90, 60, 100).add(30, 0x90, 64, 100);
    StereoBuffer out(64);
    while (!done) {
        running->processEvents(notes.events());
        running->processReplacing(nullptr, out.data(), 64);
        for (float s : out.left) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    }
    host.join();
}

// The host switches running off at k = 10, 30, … and on at 0, 20, …, setting one parameter each
// step. Each read must match the twin, and the final switch-off must leave every read equal.
TEST_F(RunningThreads, SwitchingOnAndOffWhileAudioRendersLosesNoChange) {
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int k = 0; k < 120; ++k) {
            if (k % 20 == 10) switchOff(*running);
            if (k % 20 == 0) switchOn(*running);
            // k % 89 keeps the indices within 0 to 88.
            const int i = k % 89;
            const float v = static_cast<float>(k % 13) / 13.0f;
            both([&](QuorbelVST& q) { q.setParameter(i, v); });
            EXPECT_EQ(running->getParameter(i), stopped->getParameter(i)) << "parameter " << i;
        }
        switchOff(*running);
        EXPECT_EQ(readBack(*running, false), readBack(*stopped, false));
        done = true;
    });
    StereoBuffer out(64);
    while (!done) running->processReplacing(nullptr, out.data(), 64);
    host.join();
}

}  // namespace
