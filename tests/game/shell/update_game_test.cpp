// The mode machine: death, stage clear, game over, the logic's phase and the
// scenes' hand-overs, frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/record/sound_effect_list.h"
#include "game/shell/update_game.h"
#include "tests/game/shell/game_fixture.h"

namespace {

using UpdateGameTest = GameFixture;

// Frames are counted from 1: the first UpdateGame after the set-up is frame 1.

TEST_F(UpdateGameTest, TheDeathSequenceLasts271FramesWithItsSongAndSound) {
    FillMapsWithScenery();
    game().mode = MODE_DEATH;
    game().deathFrame = 256 + 1;  // the last walking cell
    std::vector<std::pair<int, int>> cells;  // (frame, deathFrame) at each change
    int gameOverAt = 0;
    for (int f = 1; f <= 300 && !gameOverAt; ++f) {
        const int before = game().deathFrame;
        Frame();
        if (game().deathFrame != before) cells.emplace_back(f, game().deathFrame);
        if (game().mode == MODE_GAME_OVER) gameOverAt = f;
    }
    // Step 0 waits past 20 (acts on frame 22), step 1 takes one frame, step 2
    // changes the cell every 8 frames, twelve times, the twelfth to the lying
    // cell 262; step 3 waits past 150 (152 frames).
    const std::vector<std::pair<int, int>> expected = {
        {23, 263}, {31, 264}, {39, 265}, {47, 263}, {55, 264}, {63, 265}, {71, 263},
        {79, 264}, {87, 265}, {95, 263}, {103, 264}, {111, 265}, {119, 262},
    };
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(gameOverAt, 271);
    EXPECT_EQ(RecordedMusic(), (std::vector<MusicCall>{{22, "stop"}, {271, "play 5"}}));
    EXPECT_EQ(SoundEffects(), (std::vector<SoundEffectPlay>{{22, SE_DEATH}}));
    EXPECT_EQ(game().sceneStep, 0);
    EXPECT_EQ(game().frameCounter, 0);
}

TEST_F(UpdateGameTest, AStageClearLasts221FramesWithTheBannerClosingIn) {
    FillMapsWithScenery();
    game().mode = MODE_STAGE_CLEAR;
    game().stage = 2;
    std::vector<int> offsets;  // bannerOffset after each frame it changes
    int playAt = 0;
    for (int f = 1; f <= 300 && !playAt; ++f) {
        const int before = game().bannerOffset;
        Frame();
        if (game().bannerOffset != before) offsets.push_back(game().bannerOffset);
        if (game().mode == MODE_PLAY) playAt = f;
    }
    EXPECT_EQ(offsets, (std::vector<int>{2, 6, 12, 20, 30, 42, 56, 72, 90, 110, 132}));
    EXPECT_EQ(game().bannerSpeed, 22);
    EXPECT_EQ(playAt, 221) << "7 frames, 11 of banner, 202 closed, 1 to start the next stage";
    EXPECT_EQ(game().stage, 3);
    EXPECT_EQ(RecordedMusic(), (std::vector<MusicCall>{{7, "play 6"}, {221, "play 3"}}))
        << "the jingle, then the next stage's song";
    EXPECT_EQ(game().playerX, game().playerStartX[3]) << "the next stage is set up";
}

TEST_F(UpdateGameTest, ClearingTheLastStageGoesToTheEndingAtOnce) {
    game().mode = MODE_STAGE_CLEAR;
    game().stage = 6;
    game().sceneStep = 2;
    game().frameCounter = 40;
    std::strcpy(game().textLine2, "left over");
    std::strcpy(game().textLine3, "left over");
    Frame();
    EXPECT_EQ(game().mode, MODE_ENDING);
    EXPECT_STREQ(game().textLine2, "");
    EXPECT_STREQ(game().textLine3, "");
    EXPECT_EQ(game().stage, 6);
    EXPECT_TRUE(RecordedMusic().empty());
}

TEST_F(UpdateGameTest, GameOverWaits502FramesForNoKey) {
    game().mode = MODE_GAME_OVER;
    std::strcpy(game().textLine1, "old");
    for (int f = 1; f <= 501; ++f) {
        Frame();
        ASSERT_EQ(game().mode, MODE_GAME_OVER) << "frame " << f;
    }
    Frame();
    EXPECT_EQ(game().mode, MODE_TITLE);
    EXPECT_EQ(game().frameCounter, 0);
    EXPECT_STREQ(game().textLine1, "");
}

TEST_F(UpdateGameTest, AOneFrameKeyOnGameOverGoesToTheOpeningNotANewGame) {
    game().mode = MODE_GAME_OVER;
    game().frameCounter = 100;
    std::strcpy(game().textLine1, "old");
    Frame({44});
    EXPECT_EQ(game().mode, MODE_TITLE);
    EXPECT_EQ(game().frameCounter, 1) << "the wait still counts the frame of the key";
    EXPECT_EQ(game().sceneStep, 0);
    EXPECT_STREQ(game().textLine1, "");
    Frame();
    EXPECT_EQ(game().mode, MODE_TITLE) << "the opening story runs";
}

TEST_F(UpdateGameTest, AKeyHeldOverGameOverRunsOnIntoANewGame) {
    // Screens react to keys that are down, not to presses.
    game().mode = MODE_GAME_OVER;
    Frame({203});
    Frame({203});
    EXPECT_EQ(game().mode, MODE_NEW_GAME);
}

TEST_F(UpdateGameTest, PlayLogicRunsOnEverySecondFrameAndTheSparksSlowDown) {
    FillMapsWithScenery();
    game().mode = MODE_NEW_GAME;
    Frame();  // new game: the stage starts and play begins within this frame
    ASSERT_EQ(game().mode, MODE_PLAY);
    EXPECT_EQ(game().hp, HP_MAX);
    game().flash = 15;
    for (int i = 0; i < kSparkCount; ++i) game().sparkX[i] = game().sparkY[i] = 100;

    std::vector<int> flashes;
    for (int f = 0; f < 18; ++f) {
        Frame();
        flashes.push_back(game().flash);
    }
    // The phase starts at 0: the first play frame has no logic, the second has.
    EXPECT_EQ(flashes, (std::vector<int>{15, 13, 13, 11, 11, 9, 9, 7, 7, 5, 5, 3, 3, 1, 1, -1, -1, -1}));
    // Spark 0 moved up and left by 13 + 11 + ... + 1 = 49, then back by 1.
    EXPECT_EQ(game().sparkX[0], 100 - 48);
    EXPECT_EQ(game().sparkY[0], 100 - 48);
    EXPECT_EQ(game().sparkX[1], 100 - 48);
    EXPECT_EQ(game().sparkY[1], 100 + 48);
    EXPECT_EQ(game().sparkX[3], 100 + 48);
}

TEST_F(UpdateGameTest, TheLogicPhaseCarriesOverModeChanges) {
    FillMapsWithScenery();
    game().mode = MODE_STAGE_CLEAR;
    game().stage = 1;
    game().sceneStep = 3;
    gLogicPhase = 1;  // left so by the last play frame before the stage clear
    Frame();
    ASSERT_EQ(game().mode, MODE_PLAY);
    game().flash = 15;
    Frame();
    EXPECT_EQ(game().flash, 13) << "the first play frame after the stage start runs the logic";
    Frame();
    EXPECT_EQ(game().flash, 13);
}

TEST_F(UpdateGameTest, LosingTheLastHitPointAtTheGoalEndsInDeath) {
    FillMapsWithScenery();
    game().mode = MODE_PLAY;
    game().stage = 0;
    gLogicPhase = 1;
    game().hp = 1;
    game().specialItemHeld = true;
    game().playerX = 100;
    game().playerY = 192;
    game().maps[0][(100 + 24) / TILE_SIZE][192 / TILE_SIZE] = 14;  // a goal tile beside the player
    game().enemyX[0] = 100;  // an enemy on the player
    game().enemyY[0] = 192;
    game().enemyHp[0] = 1;
    game().weaponState = WEAPON_LOOSE;
    game().weaponX[0] = 400;
    game().weaponY[0] = 400;
    Frame();
    EXPECT_TRUE(game().dead);
    EXPECT_EQ(game().mode, MODE_DEATH);
    EXPECT_EQ(RecordedMusic(), (std::vector<MusicCall>{{1, "stop"}})) << "the goal stopped the music";
}

TEST_F(UpdateGameTest, TheLogoAndTheScenesAreLeftToTheirOwnSteps) {
    game().mode = MODE_LOGO;
    const int counter = game().frameCounter;
    Frame();
    EXPECT_EQ(game().frameCounter, counter) << "the logo counts while it is drawn";
    EXPECT_EQ(game().logoCounter, 1);
}

}  // namespace
