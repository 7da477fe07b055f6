// Whole runs of the game through the replay harness: UpdateGame and DrawGame
// once a frame on the fake kit, keys by frame, random numbers scripted (by
// default never the 0 that makes an enemy pause or jump or an item drop).
#include <gtest/gtest.h>

#include <algorithm>

#include "game/play/enemies.h"
#include "game/play/items.h"
#include "game/scenes/scene_step.h"
#include "platform/kit/fake/fake_kit.h"
#include "tests/game/drawing/golden_image.h"
#include "tests/game/play/play_fixture.h"
#include "tests/game/play/replay.h"
#include "tests/game/drawing/test_pictures.h"

namespace {

class ReplayTest : public PlayFixture {
protected:
    void SetUp() override { MakeTestPictures(game()); }
    // Stage 0 on a small map: a floor with its top at y 384, walls at x 48
    // and 480, and a goal block at column 28 in the player's row.
    void PaintStageZero() {
        PaintMap({}, 0);
        for (int column = 0; column < kMapTiles; ++column) {
            SetTile(column, 24, 1);
            SetTile(column, 25, 1);
        }
        for (int row = 0; row < 24; ++row) {
            SetTile(3, row, 1);
            SetTile(30, row, 1);
        }
        SetTile(28, 23, 14);
    }
    Replay replay_{game(), keys_};
};

TEST_F(ReplayTest, WithoutKeysLogoOpeningAndTitleRepeat) {
    replay_.Keep(45);
    replay_.RunTo(3000);
    // The first logo lasts 222 frames, later ones 221.
    EXPECT_EQ(replay_.LogOf("mode"), (std::vector<std::string>{"222 mode 5", "2771 mode 8", "2991 mode 5"}));
    EXPECT_EQ(replay_.LogOf("play"),
              (std::vector<std::string>{"274 play 0", "1532 stop", "2068 play 1", "2771 stop"}));
    EXPECT_EQ(replay_.LogOf("step"), (std::vector<std::string>{
                                         "274 step 1", "576 step 2", "878 step 3", "1230 step 4", "1532 step 5",
                                         "1634 step 6", "1886 step 7", "2068 step 8", "2270 step 9", "2771 step 0",
                                     }));
    EXPECT_EQ(replay_.LogOf("text"), (std::vector<std::string>{
                                         "223 text 80,192 ffffff ",
                                         "274 text 80,192 ffffff ふう、疲れたな",
                                         "576 text 80,192 ffffff ",
                                         "878 text 80,192 ffffff ここで休もう",
                                         "1230 text 80,192 ffffff ",
                                         "1634 text 80,192 ffffff 寝てしまった・・",
                                         "1886 text 80,192 ffffff あっ",
                                         "2068 text 80,192 ffffff 荷物がない！！！",
                                         "2270 text 80,192 ffffff ",
                                         "2992 text 80,192 ffffff ",
                                     }));
    EXPECT_TRUE(replay_.LogOf("sound").empty());
    // Frame 45 draws the logo at 8 x 44 - 240 = 112 over black: its red of
    // 240 becomes 240 x 112 / 255, rounded.
    EXPECT_EQ(replay_.Kept(45).at(128, 128) >> 16 & 0xFF, 105u);
    EXPECT_TRUE(MatchesGolden(replay_.Kept(45), "logo_fade"));
}

TEST_F(ReplayTest, AOneFrameKeyStartsANewGameWhoseLogicRunsEverySecondFrame) {
    replay_.Hold(300, 1, {kit::DIK_X});
    std::vector<int> fall;
    replay_.RunTo(300);
    EXPECT_EQ(game().mode, MODE_NEW_GAME);
    for (int frame = 301; frame <= 306; ++frame) {
        replay_.RunTo(frame);
        fall.push_back(game().playerVy);
    }
    EXPECT_EQ(replay_.LogOf("mode"), (std::vector<std::string>{"222 mode 5", "300 mode 1", "301 mode 2"}));
    EXPECT_EQ(replay_.LogOf("play"), (std::vector<std::string>{"274 play 0", "300 stop", "301 play 2"}));
    // The first play frame runs no logic; then every second frame does.
    EXPECT_EQ(fall, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(game().hp, 14);
    EXPECT_EQ(game().tutorialCounter, 6);
}

TEST_F(ReplayTest, AKeyAsAnOpeningStepEndsStillStartsItsSongThenTheStageSongFollows) {
    replay_.Hold(274, 1, {kit::DIK_Z});
    replay_.RunTo(275);
    EXPECT_EQ(replay_.LogOf("play"), (std::vector<std::string>{"274 stop", "274 play 0", "275 play 2"}));
    EXPECT_EQ(game().mode, MODE_PLAY);
    EXPECT_EQ(game().sceneStep, 0);
}

TEST_F(ReplayTest, AKeyHeldThroughTheScreensRunsOnIntoANewGame) {
    replay_.Hold(1, 3, {kit::DIK_RIGHT});
    replay_.RunTo(3);
    EXPECT_EQ(replay_.LogOf("mode"), (std::vector<std::string>{"1 mode 5", "2 mode 1", "3 mode 2"}));
    EXPECT_EQ(replay_.LogOf("play"), (std::vector<std::string>{"2 stop", "3 play 2"}));
}

TEST_F(ReplayTest, TheLastStageClearedRunsTheEndingIntoTheTitleAndTheLogo) {
    game().mode = MODE_STAGE_CLEAR;
    game().stage = 6;
    SetSceneText(game().textLine2, "x");
    replay_.RunTo(4300);
    EXPECT_EQ(replay_.LogOf("mode"), (std::vector<std::string>{"1 mode 7", "3729 mode 5", "4231 mode 8"}));
    EXPECT_EQ(replay_.LogOf("play"), (std::vector<std::string>{"53 play 7", "759 play 8", "2119 stop",
                                                               "2825 play 1", "4231 stop"}));
    const std::vector<std::string> texts = replay_.LogOf("text");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "1 text 80,192 ffffff ");
    EXPECT_EQ(texts[1], "1 text 80,208 ffffff ");
    EXPECT_EQ(texts[2], "53 text 80,192 ffffff やった！とうとう荷物");
    EXPECT_EQ(texts[3], "53 text 80,208 ffffff を見つけたぞ！");
}

TEST_F(ReplayTest, ClearingStageZero) {
    PaintStageZero();
    game().mode = MODE_NEW_GAME;
    // Logic step t runs on frame 1 + 2t. The enemy walks right from 350 to
    // the goal block (turning at 432 in step 42) and back; in step 141 it is
    // at 234 and a throw from 172 meets it three steps later at 228.
    replay_.Hold(1 + 2 * 141, 1, {kit::DIK_X});
    // Then walk right, over the dropped special item, to the goal.
    replay_.Hold(1 + 2 * 181, 300, {kit::DIK_RIGHT});
    replay_.RunTo(1 + 2 * 144);
    EXPECT_EQ(game().enemyState[0], ENEMY_DEFEATED);
    EXPECT_EQ(game().itemState[ITEM_SPECIAL], ITEM_SHOWN);
    EXPECT_EQ(game().itemX[ITEM_SPECIAL], 228);
    replay_.RunTo(800);

    const std::vector<std::string> modes = replay_.LogOf("mode");
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0], "1 mode 2");
    const int goal = std::stoi(modes[1]);
    EXPECT_EQ(modes[1], std::to_string(goal) + " mode 4");
    EXPECT_EQ(modes[2], std::to_string(goal + 221) + " mode 2");
    EXPECT_EQ(replay_.LogOf("play"), (std::vector<std::string>{
                                         "1 play 2",
                                         std::to_string(goal) + " stop",
                                         std::to_string(goal + 7) + " play 6",
                                         std::to_string(goal + 221) + " play 3",
                                     }));
    EXPECT_EQ(replay_.LogOf("stage"), std::vector<std::string>{std::to_string(goal + 221) + " stage 1"});
    // Caught at the start, thrown once, the enemy defeated, the special item
    // taken; never hurt.
    std::vector<std::string> sounds;
    for (const std::string& entry : replay_.LogOf("sound")) sounds.push_back(entry.substr(entry.find(' ') + 1));
    EXPECT_EQ(sounds.front(), "sound 1");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound 2"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound 3"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound 5"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound 6"), 0);
    EXPECT_EQ(game().hp, 14);
    EXPECT_EQ(game().stage, 1);
    EXPECT_FALSE(game().specialItemHeld);
}

TEST_F(ReplayTest, TheLastHitPointLostToAnEnemyEndsInDeathAndGameOver) {
    PaintStageZero();
    game().mode = MODE_NEW_GAME;
    replay_.RunTo(1);
    game().hp = 1;
    // Standing still, the player is reached by the enemy on its way back
    // from the goal block.
    while (game().mode == MODE_PLAY && replay_.frame() < 400) replay_.RunTo(replay_.frame() + 1);
    const int death = replay_.frame();
    ASSERT_EQ(game().mode, MODE_DEATH);
    EXPECT_TRUE(game().dead);
    EXPECT_EQ(game().hp, 0);

    // While dying the player is drawn from the death cells and still blinks
    // after the hit: 40 frames on, the invulnerability is at 19 (shown) and
    // the third dying cell is up.
    replay_.Keep(death + 40);
    replay_.RunTo(death + 800);
    const int x = game().playerX - game().cameraX - 8, y = game().playerY - game().cameraY - 16;
    EXPECT_EQ(replay_.Kept(death + 40).at(x + 16, y + 16), CellColour(SHEET_HERO, 9));

    auto since = [&](const std::string& kind) {
        std::vector<std::string> out;
        for (const std::string& entry : replay_.LogOf(kind))
            if (std::stoi(entry) >= death) out.push_back(entry);
        return out;
    };
    const auto at = [&](int frame, const std::string& what) { return std::to_string(death + frame) + " " + what; };
    EXPECT_EQ(since("mode"), (std::vector<std::string>{at(0, "mode 3"), at(271, "mode 6"), at(773, "mode 5")}));
    EXPECT_EQ(since("play"), (std::vector<std::string>{at(22, "stop"), at(271, "play 5")}));
    EXPECT_EQ(since("sound"), (std::vector<std::string>{at(0, "sound 6"), at(22, "sound 0")}));
}

}  // namespace
