// The generated stage maps under the play logic itself: each stage set up as
// a new stage starts, then left without keys (and with no random pause or
// jump) for 300 logic steps. The player, the weapon and the enemies land and
// stay inside the map, on floors below the y 112 line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/play/enemies.h"
#include "game/play/items.h"
#include "game/play/player.h"
#include "game/record/stage_maps.h"
#include "game/play/stage_start.h"
#include "game/play/weapon.h"
#include "tests/game/play/play_fixture.h"

namespace {

class GeneratedStagesTest : public PlayFixture {};

TEST_F(GeneratedStagesTest, EveryBodyComesToRestInsideTheMap) {
    constexpr int kTop = 112, kBottom = 64 * 16;
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        char path[256];
        std::snprintf(path, sizeof path, "%s/STAGE%d.fmf", GAME_DATA_DIR, stage);
        PaintMap({}, stage);
        for (int column = 0; column < kMapTiles; ++column)
            for (int row = 0; row < kMapTiles; ++row) game().maps[stage][column][row] = 0;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        ReadStageMap(path, game(), stage);
        game().stage = stage;
        game().mode = MODE_PLAY;
        game().hp = HP_MAX;
        StartStage(game());
        int restingY = 0;
        for (int step = 1; step <= 300; ++step) {
            UpdatePlayer(game());
            UpdateEnemies(game());
            UpdateItems(game());
            UpdateWeapon(game());
            if (step == 280) restingY = game().playerY;
        }
        EXPECT_EQ(game().playerY, restingY) << "the player still moves";
        EXPECT_GE(game().playerY, kTop);
        EXPECT_LT(game().playerY, kBottom);
        EXPECT_EQ(game().jumpsLeft, 1) << "the player stands where it can jump";
        EXPECT_GE(game().weaponY[0], kTop - 32);
        EXPECT_LT(game().weaponY[0], kBottom);
        for (int k = 0; k < game().enemyCount[stage]; ++k) {
            EXPECT_EQ(game().enemyState[k], ENEMY_ALIVE) << "enemy " << k;
            EXPECT_GE(game().enemyY[k], kTop) << "enemy " << k;
            EXPECT_LE(game().enemyY[k], 640) << "enemy " << k;
            EXPECT_EQ(game().enemyOnGround[k], 1) << "enemy " << k;
        }
    }
}

}  // namespace
