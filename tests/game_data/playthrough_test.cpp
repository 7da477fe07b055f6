// A whole game on the generated data: from a new game through the seven
// stages, each played from its input script (scripts/stage<n>.txt), to the
// ending and back to the title. At every stage clear the stage, the mode and
// the hit points left are checked. Random numbers keep their default (never
// the 0 that makes an enemy pause or jump or an item drop), so every run plays
// the same. The run, with the attract screens and a lost game, leaves a
// contact sheet of its frames in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/play/enemies.h"
#include "tests/game_data/playthrough.h"
#include "tests/game/play/play_fixture.h"
#include "tests/game/play/replay.h"
#include "tests/common/png_file.h"

namespace {

constexpr int kClearFrames = 221;     // a stage clear, from the goal to the next stage
constexpr int kEndingFrames = 3728;   // the ending, into the title
constexpr int kSheetColumns = 6;

// Frames for the contact sheet, in order.
struct SheetFrame {
    std::string name;
    kit::Picture picture;
};

bool WriteContactSheet(const std::string& path, const std::vector<SheetFrame>& frames) {
    const int rows = (static_cast<int>(frames.size()) + kSheetColumns - 1) / kSheetColumns;
    const int width = SCREEN_SIZE * kSheetColumns;
    const int height = SCREEN_SIZE * rows;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (size_t n = 0; n < frames.size(); ++n) {
        const kit::Picture& pic = frames[n].picture;
        const int left = static_cast<int>(n % kSheetColumns) * SCREEN_SIZE;
        const int top = static_cast<int>(n / kSheetColumns) * SCREEN_SIZE;
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) {
                const uint32_t argb = pic.at(x, y);
                uint8_t* p = &pixels[(static_cast<size_t>(top + y) * width + left + x) * 4];
                p[0] = argb >> 16 & 0xFF;
                p[1] = argb >> 8 & 0xFF;
                p[2] = argb & 0xFF;
                p[3] = 0xFF;
            }
        }
    }
    return WriteRgbaPng(path, width, height, pixels);
}

class Playthrough : public PlayFixture {
protected:
    void SetUp() override { LoadGeneratedData(game()); }

    void Keep(Replay& replay, const std::string& name) { sheet_.push_back({name, replay.screen()}); }

    std::vector<SheetFrame> sheet_;
};

TEST_F(Playthrough, ANewGameThroughAllSevenStagesToTheEndingAndTheTitle) {
    GameRecord& g = game();
    ASSERT_GE(g.picHero, 0) << "the generated pictures did not load";

    // The attract screens first: the logo, the opening and the title.
    g.mode = MODE_LOGO;
    {
        Replay attract(g, keys_);
        attract.RunTo(100);
        Keep(attract, "logo");
        for (int step : {1, 3, 4, 6, 7, 8, 9}) {
            ASSERT_TRUE(RunUntil(attract, 3000, [&] { return g.mode == MODE_TITLE && g.sceneStep == step; }));
            attract.RunTo(attract.frame() + 60);
            Keep(attract, "opening " + std::to_string(step));
        }
    }

    // Expected hit points left at each clear: the scripts take some knocks.
    const int hpAtClear[STAGE_COUNT] = {14, 13, 12, 10, 9, 5, 2};
    g.mode = MODE_NEW_GAME;
    Replay replay(g, keys_);
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        SCOPED_TRACE(::testing::Message() << "stage " << stage);
        ASSERT_TRUE(RunUntil(replay, kClearFrames + 10, [&] { return g.mode == MODE_PLAY && g.stage == stage; }));
        const InputScript script = ReadStageScript(stage);
        ASSERT_FALSE(script.empty()) << "no input script";
        replay.RunTo(replay.frame() + 1);
        Keep(replay, "stage " + std::to_string(stage));
        PlayScript(replay, script);
        ASSERT_TRUE(RunUntil(replay, 20, [&] { return g.mode != MODE_PLAY; })) << "the script ends before the goal";
        // The last goal leads straight into the ending.
        EXPECT_EQ(g.mode, stage == STAGE_COUNT - 1 ? MODE_ENDING : MODE_STAGE_CLEAR);
        EXPECT_EQ(g.stage, stage);
        EXPECT_EQ(g.hp, hpAtClear[stage]);
        for (int k = 0; k < g.enemyCount[stage]; ++k) EXPECT_NE(g.enemyState[k], ENEMY_ALIVE) << "enemy " << k;
        if (stage < 2) {
            replay.RunTo(replay.frame() + 120);
            Keep(replay, "clear " + std::to_string(stage));
        }
    }
    for (int step : {1, 3, 4, 9, 10, 11, 12, 13}) {
        ASSERT_TRUE(RunUntil(replay, kEndingFrames, [&] { return g.mode == MODE_ENDING && g.sceneStep == step; }));
        replay.RunTo(replay.frame() + 60);
        Keep(replay, "ending " + std::to_string(step));
    }
    ASSERT_TRUE(RunUntil(replay, kEndingFrames, [&] { return g.mode == MODE_TITLE; }));
    EXPECT_EQ(g.sceneStep, 9) << "the title screen, not the opening";

    // A lost game: one hit point left on the first stage, and no keys.
    g.mode = MODE_NEW_GAME;
    replay.RunTo(replay.frame() + 1);
    g.hp = 1;
    ASSERT_TRUE(RunUntil(replay, 4000, [&] { return g.mode == MODE_DEATH; })) << "the enemy never comes";
    replay.RunTo(replay.frame() + 60);
    Keep(replay, "death");
    ASSERT_TRUE(RunUntil(replay, 1000, [&] { return g.mode == MODE_GAME_OVER; }));
    replay.RunTo(replay.frame() + 60);
    Keep(replay, "game over");

    EXPECT_TRUE(WriteContactSheet(CONTACT_SHEET, sheet_));
}

}  // namespace
