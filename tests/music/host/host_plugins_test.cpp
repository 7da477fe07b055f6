// Loading plug-in libraries into slots: fixtures without an instance, the older
// entry name, reloading, and the real plug-in and a third-party one.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "music/host/channel_midi.h"
#include "music/host/host_callback.h"
#include "music/host/load_plugin.h"
#include "tests/common/plugin_copies.h"

// amsynth's instance leaks one small allocation per parameter; that is its
// own, not the host's. Suppressed by module name, which the leak checker
// can only see while the library stays mapped (see the amsynth test).
extern "C" const char* __lsan_default_suppressions() { return "leak:amsynth_vst.so\n"; }

namespace {

// Fixed install location of amsynth. The amsynth test opens this same path itself and keeps that
// reference, so the module stays mapped while the leak checker reports and the suppression above
// can match it.
const char* const kAmsynthPath = "/usr/lib/vst/amsynth_vst.so";

// One audio tick of a slot as the audio timer runs it; the loudest sample.
float tick(HostSlot& slot) {
    // Events are flushed only when the slot has both an instance and the shared record, but
    // ProcessSlotAudio runs either way, so an empty slot still returns its buffers.
    if (slot.effect && slot.shared) FlushMidiEvents(slot);
    float** out = ProcessSlotAudio(slot);
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < kTickFrames; ++i) {
            // Each sample is checked as finite before it enters the peak, so a NaN or infinity
            // from a plug-in fails the test instead of vanishing inside std::max.
            EXPECT_TRUE(std::isfinite(out[ch][i]));
            peak = std::max(peak, std::fabs(out[ch][i]));
        }
    }
    return peak;
}

float ticks(HostSlot& slot, int n) {
    float peak = 0.0f;
    // The loudest sample over n ticks; with n of zero the result is 0.
    for (int i = 0; i < n; ++i) peak = std::max(peak, tick(slot));
    return peak;
}

// Whether the library at path is still mapped in the process.
bool isLoaded(const char* path) {
    // RTLD_NOLOAD maps nothing new: it returns a handle only for a library that is already loaded,
    // and that handle adds a reference, which the dlclose on the next line drops again.
    void* probe = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (probe) dlclose(probe);
    return probe != nullptr;
}

// Plays a note on channel: silence before it, sound while it is held.
void expectNoteSounds(int channel) {
    // A channel's instrument is every fifth slot, so channel 2 uses slot 10 and channel 6 uses
    // slot 30.
    HostSlot& slot = gHostSlots[5 * channel];
    EXPECT_EQ(ticks(slot, 10), 0.0f) << "silent before any note";
    SendProgramChange(channel, 0);
    SendNoteOn(channel, 60, 100);
    EXPECT_GT(ticks(slot, 20), 0.001f) << "sounds after the note-on";
    SendNoteOff(channel, 60);
    // The release ticks let the held note fade out; their output is not checked.
    ticks(slot, 10);
}

using HostLoadingTest = HostTest;

TEST_F(HostLoadingTest, LibrariesWithoutAnInstanceLeaveTheirChannelSilent) {
    // The folder does not exist, so the load fails before it finds any file.
    const std::string missing =
        (std::filesystem::temp_directory_path() / "no-such-folder" / "Quorbel.so").string();
    // This file exists but is plain text, not a shared library.
    const std::string notALibrary = std::string(TEST_FIXTURES_DIR) + "/music/host/fixtures/CMakeLists.txt";
    struct Case {
        const char* name;
        std::string path;
        std::string message;  // what standard output shows
        // keepsLibrary is true for libraries that open but yield no instance, where the slot still
        // holds their module handle.
        bool keepsLibrary;
    };
    std::vector<Case> cases = {
        {"missing file", missing,
         "Failed trying to load VST from '" + missing + "', error 2\n", false},
        {"not a library", notALibrary,
         "Failed trying to load VST from '" + notALibrary + "', error 8\n", false},
        {"neither entry", PLUGIN_NO_ENTRY_PATH, "", true},
        {"entry makes no instance", PLUGIN_NULL_ENTRY_PATH, "", true},
    };
    // Each length in kPluginCutLengths adds a truncated copy of the plug-in, and each copy is
    // expected to fail in the same way as a file that is not a library.
    for (size_t length : kPluginCutLengths) {
        const std::string cut = WriteCutPlugin(std::getenv("HOME"), length);
        cases.push_back({"plug-in cut short", cut, "Failed trying to load VST from '" + cut + "', error 8\n", false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses channel 2's slot, and the ClosePlugin at the end of each pass empties
        // it for the next case.
        HostSlot& slot = gHostSlots[5 * 2];
        testing::internal::CaptureStdout();
        LoadPlugin(slot, c.path.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.message);
        EXPECT_EQ(slot.effect, nullptr);
        EXPECT_EQ(slot.module != nullptr, c.keepsLibrary);
        // A note for a channel that has no instance must not be queued at all.
        SendNoteOn(2, 60, 100);
        EXPECT_TRUE(slot.pendingEvents.empty());
        EXPECT_EQ(ticks(slot, 3), 0.0f);
        ClosePlugin(slot, slot.effect);
    }
}

TEST_F(HostLoadingTest, OlderEntryNameIsFoundInThePluginNotInTheProgram) {
    HostSlot& slot = gHostSlots[0];
    LoadPlugin(slot, PLUGIN_MAIN_ONLY_PATH);
    ASSERT_NE(slot.effect, nullptr);
    EXPECT_EQ(slot.shared, &gHostShared);
    EXPECT_EQ(slot.effect->user, &slot);
    // No effect name was reported, so the slot takes the library's file name without its directory
    // and its .so.
    EXPECT_EQ(slot.effectName, "plugin_main_only") << "no name given: the file's base name";
    // This fixture's instance outputs 0.25 on the first tick.
    EXPECT_EQ(ticks(slot, 1), 0.25f);
}

TEST_F(HostLoadingTest, ReloadingASlotReleasesWhatItHeld) {
    HostSlot& slot = gHostSlots[0];
    LoadPlugin(slot, PLUGIN_NO_ENTRY_PATH);
    LoadPlugin(slot, PLUGIN_NULL_ENTRY_PATH);
    // Each load must first unmap the library the slot held before, which isLoaded checks after the
    // next load.
    EXPECT_FALSE(isLoaded(PLUGIN_NO_ENTRY_PATH));
    LoadPlugin(slot, PLUGIN_MAIN_ONLY_PATH);
    EXPECT_FALSE(isLoaded(PLUGIN_NULL_ENTRY_PATH));
    // Loading the same path again still leaves the slot with an instance, and closing that
    // instance unmaps the library.
    LoadPlugin(slot, PLUGIN_MAIN_ONLY_PATH);
    EXPECT_NE(slot.effect, nullptr);
    ClosePlugin(slot, slot.effect);
    EXPECT_FALSE(isLoaded(PLUGIN_MAIN_ONLY_PATH));
}

TEST_F(HostLoadingTest, EightSlotsShareOneImageAndDestroyingTheSlotsReleasesAll) {
    for (int c = 0; c < kFmChannelCount; ++c) LoadPlugin(gHostSlots[5 * c], PLUGIN_MAIN_ONLY_PATH);
    // The probe holds its own reference to the library. It is dropped at the dlclose further down,
    // before the slots are destroyed, so the final isLoaded check sees only the slots' references.
    void* probe = dlopen(PLUGIN_MAIN_ONLY_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(probe, nullptr);
    // The fixture exports a count of its live instances; with eight slots loaded it should report
    // kFmChannelCount.
    auto live = reinterpret_cast<int (*)()>(dlsym(probe, "fixtureLiveInstances"));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live(), kFmChannelCount);
    // Every slot holds the same module handle, because the one path maps one image.
    for (int c = 1; c < kFmChannelCount; ++c) EXPECT_EQ(gHostSlots[5 * c].module, gHostSlots[0].module);
    // The instance pointer is read before ClosePlugin, which clears slot.effect.
    AEffect* stale = gHostSlots[0].effect;
    ClosePlugin(gHostSlots[0], stale);
    EXPECT_EQ(live(), kFmChannelCount - 1);
    dlclose(probe);

    // Destroying the slots closes the remaining instances and drops their references, and built
    // becomes false.
    DestroyHostSlots();
    EXPECT_FALSE(gHostSlots.built);
    EXPECT_FALSE(isLoaded(PLUGIN_MAIN_ONLY_PATH)) << "every instance closed, every reference dropped";
    InitHostSlots();
    EXPECT_EQ(gHostSlots[0].effect, nullptr);
    EXPECT_EQ(gHostSlots[0].volume, 127);
}

TEST_F(HostLoadingTest, SlotsAreDestroyedLastToFirst) {
    std::vector<int> closeLog;
    // The slots are attached out of index order, so the close log shows the order of destruction
    // rather than the order of attachment.
    for (int k : {0, 47, 94, 5}) {
        FakePlugin& fake = attach(gHostSlots[k]);
        fake.id = k;
        fake.closeLog = &closeLog;
    }
    DestroyHostSlots();
    // The slots are closed from the highest index to the lowest: 94, 47, 5, 0.
    EXPECT_EQ(closeLog, (std::vector<int>{94, 47, 5, 0}));
}

using HostQuorbelTest = HostTest;

TEST_F(HostQuorbelTest, EightInstancesSetUpAsTheGameLoadsThem) {
    for (int c = 0; c < kFmChannelCount; ++c) LoadPlugin(gHostSlots[5 * c], QUORBEL_SO_PATH);
    for (int c = 0; c < kFmChannelCount; ++c) {
        SCOPED_TRACE(c);
        const HostSlot& slot = gHostSlots[5 * c];
        ASSERT_NE(slot.effect, nullptr);
        EXPECT_EQ(slot.module, gHostSlots[0].module);
        EXPECT_EQ(slot.effectName, "Quorbel");
        EXPECT_EQ(slot.programNames.size(), 292u);
        EXPECT_EQ(slot.paramNames.size(), 97u);
        EXPECT_EQ(slot.outputBuffers.size(), 2u);
        // HostCallback is expected to answer audioMasterCurrentId with the constant built from
        // these four characters.
        EXPECT_EQ(HostCallback(slot.effect, audioMasterCurrentId, 0, 0, nullptr, 0.0f),
                  CCONST('Z', 'O', 'V', 'A'));
    }
    // Slots above the FM channels stay without an instance.
    for (int c = kFmChannelCount; c < kMixerChannelCount; ++c) EXPECT_EQ(gHostSlots[5 * c].effect, nullptr);
}

TEST_F(HostQuorbelTest, TwoThreadsQueueWhileATimerThreadRendersTicks) {
    for (int c = 0; c < kFmChannelCount; ++c) LoadPlugin(gHostSlots[5 * c], QUORBEL_SO_PATH);
    // producing counts the producer threads still running.
    std::atomic<int> producing{2};
    auto play = [&](int first) {
        for (int round = 0; round < 200; ++round) {
            // Each producer takes every second channel, starting from its own first channel, so
            // the two threads never send to the same channel.
            for (int c = first; c < kFmChannelCount; c += 2) {
                SendProgramChange(c, round % 8);
                SendNoteOn(c, 48 + round % 24, 100);
                // (round * 97) % 16384 - 8192 stays within -8192..8191.
                SendPitchBend(c, (round * 97) % 16384 - 8192);
                SendNoteOff(c, 48 + (round + 12) % 24);
            }
            std::this_thread::yield();
        }
        --producing;
    };
    int rendered = 0;
    std::thread timer([&] {
        // last is read before the tick, so the timer renders one more full tick after both
        // producers have finished. That tick flushes anything still queued, which is why every
        // queue is expected to be empty at the end.
        for (bool last = false; !last; ++rendered) {
            last = producing.load() == 0;
            for (int c = 0; c < kFmChannelCount; ++c) tick(gHostSlots[5 * c]);
        }
    });
    std::thread even(play, 0);
    std::thread odd(play, 1);
    even.join();
    odd.join();
    timer.join();
    EXPECT_GE(rendered, 1);
    for (int c = 0; c < kFmChannelCount; ++c) EXPECT_TRUE(gHostSlots[5 * c].pendingEvents.empty());
}

TEST_F(HostQuorbelTest, ANoteSounds) {
    LoadPlugin(gHostSlots[0], QUORBEL_SO_PATH);
    ASSERT_NE(gHostSlots[0].effect, nullptr);
    expectNoteSounds(0);
}

using HostAmsynthTest = HostTest;

TEST_F(HostAmsynthTest, AThirdPartyInstrumentPlaysANote) {
    ASSERT_TRUE(std::filesystem::exists(kAmsynthPath)) << "install-deps.sh installs amsynth";
    // Held to the end of the process, so that the leak checker can name it.
    ASSERT_NE(dlopen(kAmsynthPath, RTLD_NOW), nullptr);
    // Channel 6's instrument slot.
    HostSlot& slot = gHostSlots[5 * 6];
    LoadPlugin(slot, kAmsynthPath);
    ASSERT_NE(slot.effect, nullptr);
    EXPECT_FALSE(slot.effectName.empty());
    EXPECT_GT(slot.paramNames.size(), 0u);
    expectNoteSounds(6);
    // The slots are destroyed here while the test's own dlopen reference still keeps the library
    // mapped.
    DestroyHostSlots();
}

}  // namespace
