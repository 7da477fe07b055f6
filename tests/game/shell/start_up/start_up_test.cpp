// The start-up and shutdown in their order, against the music side's fakes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/record/game_record.h"
#include "game/shell/load_assets.h"
#include "game/shell/start_up.h"
#include "game/record/window_menu.h"
#include "music/playing/audio_timer.h"
#include "platform/kit/fake/fake_kit.h"

namespace fs = std::filesystem;

namespace {

using kit::fake::Call;

// Runs in an empty working folder: every data file is missing, which the
// start-up takes in its stride.
class StartUpTest : public ::testing::Test {
protected:
    // The working folder $HOME/start is empty. gAudioTimer 0 means no timer runs yet, and
    // gGame.keys null lets the test see whether StartUp set it.
    void SetUp() override {
        kit::fake::Reset();
        root = fs::path(std::getenv("HOME")) / "start";
        fs::create_directories(root);
        previous = fs::current_path();
        fs::current_path(root);
        gAudioTimer = 0;
        gGame.keys = nullptr;
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
        kit::fake::Reset();
        gAudioTimer = 0;
        gGame.keys = nullptr;
    }
    // Keeps the kit log's order and filters by name; the order of the names argument does not
    // matter.
    static std::vector<Call> named(const std::vector<std::string>& names) {
        std::vector<Call> out;
        for (const Call& call : kit::fake::Calls())
            for (const std::string& name : names)
                if (call.name == name) out.push_back(call);
        return out;
    }
    fs::path root, previous;
    uint8_t keys[256] = {};
};

TEST_F(StartUpTest, TheWindowThePlugInsTheMusicAndTheAssetsComeUpInOrder) {
    ASSERT_EQ(StartUp(keys), 0);
    const std::vector<Call> steps = named({"Init", "LoadPlugin", "InitMusicSystem", "CompileSong", "StartPeriodicTimer",
                                           "SetMenu", "SetFont"});
    std::vector<Call> expected = {{"Init", {256, 296}, "ペルコの冒険"}};
    // Eight plug-in loads into host slots 0, 5, ..., 35; the rate (44100) and block size (1024)
    // are read from gHostShared at each call, so they were set before the first load.
    for (int c = 0; c < 8; ++c) expected.push_back({"LoadPlugin", {5 * c, 44100, 1024}, "./data/Quorbel.so"});
    expected.push_back({"InitMusicSystem"});
    // Songs compile in this file order, which is not the order of their slots.
    const std::vector<std::pair<const char*, int>> songs = {
        {"data/BGM00_opening.tlx", 0}, {"data/BGM01a_stage1.tlx", 2}, {"data/BGM01b_stage2.tlx", 3},
        {"data/BGM02_stageclear.tlx", 6}, {"data/BGM03_boss.tlx", 4}, {"data/BGM04_gameover.tlx", 5},
        {"data/BGM05_gameclear.tlx", 7}, {"data/BGM06_title.tlx", 1}, {"data/BGM07_ending.tlx", 8},
    };
    for (const auto& [path, slot] : songs) expected.push_back({"CompileSong", {slot}, path});
    // A 10 ms period with a non-empty tick callback.
    expected.push_back({"StartPeriodicTimer", {10, 1}});
    expected.push_back({"SetMenu", {}, "設定"});
    expected.push_back({"SetFont", {12, 1}});
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(gGame.keys, keys);
    // The fake timer returns id 7, and StartUp keeps it in gAudioTimer.
    EXPECT_EQ(gAudioTimer, 7);
}

TEST_F(StartUpTest, WhenTheKitCannotStartNothingElseIsDone) {
    kit::fake::SetInitResult(-1);
    // Init returning -1 is passed on as the result; only that one call is logged, and the keys
    // stay unset.
    EXPECT_EQ(StartUp(keys), -1);
    EXPECT_EQ(kit::fake::Calls().size(), 1u);
    EXPECT_EQ(gGame.keys, nullptr);
}

TEST_F(StartUpTest, ARunningAudioTimerIsNotStartedAgain) {
    // A non-zero timer id counts as running, so LoadAssets neither starts another nor changes the
    // id.
    gAudioTimer = 3;
    LoadAssets();
    EXPECT_TRUE(named({"StartPeriodicTimer"}).empty());
    EXPECT_EQ(gAudioTimer, 3);
}

// Order: the timer stops first, so no tick runs during teardown; the ten song slots release their
// buffers; player 3 is stopped and deleted; the kit ends; the host slots are destroyed last;
// gAudioTimer returns to 0.
TEST_F(StartUpTest, ShutdownStopsTheTimerBeforeTheBuffersAndReleasesThePlugInsLast) {
    gAudioTimer = 7;
    gSoundPlayer = 3;
    ShutDown();
    std::vector<Call> expected = {{"KillPeriodicTimer", {7}}};
    for (int s = 0; s < 10; ++s) expected.push_back({"ReleaseBankBuffers", {s}});
    expected.push_back({"StopStream", {3}});
    expected.push_back({"DeleteStream", {3}});
    expected.push_back({"End"});
    expected.push_back({"DestroyHostSlots"});
    EXPECT_EQ(kit::fake::Calls(), expected);
    EXPECT_EQ(gAudioTimer, 0);
}

}  // namespace
