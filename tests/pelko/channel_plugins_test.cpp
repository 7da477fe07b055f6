// The start-up's plug-in loads with the real host and real libraries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/shell/start_up.h"
#include "music/host/host_slots.h"
#include "tests/common/plugin_copies.h"

namespace {

#ifdef QUORBEL_SANITIZED
// The plug-in's drawing library (pixman, under cairo) allocates tables when
// it is loaded and keeps them as long as it is mapped; unloaded with the
// plug-in, they would read as leaks. Kept mapped for the whole run.
[[maybe_unused]] const bool kDrawingLibraryPinned = dlopen("libpixman-1.so.0", RTLD_NOW | RTLD_NODELETE) != nullptr;
#endif

class ChannelPluginsTest : public ::testing::Test {
protected:
    // Rebuilding the host slots lets each test load into empty slots.
    void TearDown() override {
        DestroyHostSlots();
        InitHostSlots();
    }
};

// Concatenates line the given number of times; the tests below use 8, one message per FM channel.
std::string Repeated(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

TEST_F(ChannelPluginsTest, EveryFmChannelGetsItsOwnInstance) {
    // The capture shows that a good load prints nothing.
    testing::internal::CaptureStdout();
    LoadChannelPlugins(QUORBEL_SO_PATH);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Of the 95 host slots, only every fifth slot below 40 receives an instance, giving eight
    // channels at slots 0, 5, ..., 35, each with its own instance.
    for (int k = 0; k < 95; ++k) {
        const bool instrument = k % 5 == 0 && k < 40;
        EXPECT_EQ(gHostSlots[k].effect != nullptr, instrument) << "slot " << k;
    }
    EXPECT_NE(gHostSlots[0].effect, gHostSlots[5].effect);
    EXPECT_EQ(gHostSlots[35].effectName, "Quorbel");
    EXPECT_EQ(gHostSlots[35].shared->sampleRate, 44100u);
    EXPECT_EQ(gHostSlots[35].shared->blockSize, 1024u);
}

TEST_F(ChannelPluginsTest, AnInstanceWithoutANameIsNamedAfterItsFile) {
    // This library exports only "main", and the instance name falls back to the file's name.
    LoadChannelPlugins(PLUGIN_MAIN_ONLY_PATH);
    for (int c = 0; c < 8; ++c) {
        ASSERT_NE(gHostSlots[5 * c].effect, nullptr) << "found under \"main\"";
        EXPECT_EQ(gHostSlots[5 * c].effectName, "plugin_main_only");
    }
}

TEST_F(ChannelPluginsTest, AMissingPlugInIsReportedOncePerChannelAndTheChannelsStaySilent) {
    const std::string missing = (std::filesystem::path(std::getenv("HOME")) / "data" / "Quorbel.so").string();
    testing::internal::CaptureStdout();
    // A missing file reports code 2 once for each of the eight channels.
    LoadChannelPlugins(missing.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              Repeated("Failed trying to load VST from '" + missing + "', error 2\n", 8));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(gHostSlots[5 * c].effect, nullptr);
}

TEST_F(ChannelPluginsTest, APlugInCutShortOrNoLibraryIsReportedOncePerChannelAndTheChannelsStaySilent) {
    const std::string folder = std::getenv("HOME");
    std::vector<std::string> damaged;
    // Each truncated copy, and a text file named like a library, reports code 8 once per channel
    // and leaves no library held by any slot.
    for (size_t length : kPluginCutLengths) damaged.push_back(WriteCutPlugin(folder, length));
    std::ofstream(folder + "/text.so") << "not a library\n";
    damaged.push_back(folder + "/text.so");
    for (const std::string& path : damaged) {
        testing::internal::CaptureStdout();
        LoadChannelPlugins(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  Repeated("Failed trying to load VST from '" + path + "', error 8\n", 8));
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(gHostSlots[5 * c].effect, nullptr) << path;
            EXPECT_EQ(gHostSlots[5 * c].module, nullptr) << path;
        }
    }
}

TEST_F(ChannelPluginsTest, LibrariesWithoutAnInstanceLeaveTheChannelsSilentWithoutAMessage) {
    // These libraries open but yield no instance: nothing is printed and the slot keeps the
    // library. The slots are rebuilt after each path so the second path starts from empty slots.
    for (const char* path : {PLUGIN_NO_ENTRY_PATH, PLUGIN_NULL_ENTRY_PATH}) {
        testing::internal::CaptureStdout();
        LoadChannelPlugins(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(gHostSlots[5 * c].effect, nullptr) << path;
            EXPECT_NE(gHostSlots[5 * c].module, nullptr) << path << ": the library stays with the slot";
        }
        DestroyHostSlots();
        InitHostSlots();
    }
}

}  // namespace
