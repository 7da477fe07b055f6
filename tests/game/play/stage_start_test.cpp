// Setting a stage up from the start and placement tables.
#include <gtest/gtest.h>

#include "game/play/enemies.h"
#include "game/play/items.h"
#include "game/play/stage_start.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Adds nothing to PlayFixture. The tests reach the game record and the recorded music through its
// game(), ClearRecords() and MusicCalls() helpers.
class StageStartTest : public PlayFixture {};

// Stages 0 to 6 are started in order on one record. So each case also checks that StartStage
// overwrites the positions and enemies the previous stage left.
TEST_F(StageStartTest, EachStageStartsWithItsSongPositionsAndEnemies) {
    struct Case {
        int stage;
        const char* song;
        int playerX, playerY, cameraX, cameraY, weaponX, weaponY;
        std::vector<int> enemySpeeds;
        std::vector<int> enemyHp;
    } cases[] = {
        {0, "play 2", 172, 360, 64, 206, 176, 336, {2}, {1}},
        {1, "play 3", 120, 220, 32, 80, 136, 220, {2}, {1}},
        {2, "play 3", 120, 220, 32, 64, 136, 208, {2, -2, -2}, {1, 1, 2}},
        {3, "play 3", 160, 220, 74, 80, 176, 220, {2, -2, 2, -2}, {1, 1, 2, 2}},
        {4, "play 3", 140, 220, 50, 96, 150, 220, {2, -2, 2, 2}, {1, 2, 2, 3}},
        {5, "play 3", 200, 480, 98, 336, 216, 480, {2, -2, 2, -2}, {1, 2, 2, 3}},
        {6, "play 4", 120, 220, 62, 96, 136, 220, {4, -4}, {12, 8}},
    };
    for (const Case& c : cases) {
        game().stage = c.stage;
        // Clearing the records first leaves MusicCalls holding only what this StartStage did, and
        // exactly one song call is expected.
        ClearRecords();
        StartStage(game());
        EXPECT_EQ(MusicCalls(), std::vector<std::string>{c.song}) << "stage " << c.stage;
        EXPECT_EQ(game().playerX, c.playerX) << "stage " << c.stage;
        EXPECT_EQ(game().playerY, c.playerY) << "stage " << c.stage;
        EXPECT_EQ(game().cameraX, c.cameraX) << "stage " << c.stage;
        EXPECT_EQ(game().cameraY, c.cameraY) << "stage " << c.stage;
        EXPECT_EQ(game().weaponX[0], c.weaponX) << "stage " << c.stage;
        EXPECT_EQ(game().weaponY[0], c.weaponY) << "stage " << c.stage;
        // ASSERT rather than EXPECT, because the loop below indexes the enemy arrays by the
        // expected count and would compare stale slots if the count were wrong.
        ASSERT_EQ(game().enemyCount[c.stage], int(c.enemySpeeds.size()));
        for (size_t k = 0; k < c.enemySpeeds.size(); ++k) {
            EXPECT_EQ(game().enemySpeed[k], c.enemySpeeds[k]) << "stage " << c.stage << " enemy " << k;
            // The direction follows the sign of the speed: a positive speed gives 1, any other
            // gives 0. For example, stage 2's speeds {2, -2, -2} give directions {1, 0, 0}.
            EXPECT_EQ(game().enemyDir[k], c.enemySpeeds[k] > 0 ? 1 : 0) << "stage " << c.stage << " enemy " << k;
            EXPECT_EQ(game().enemyHp[k], c.enemyHp[k]) << "stage " << c.stage << " enemy " << k;
            EXPECT_EQ(game().enemyState[k], ENEMY_ALIVE);
        }
    }
    // The last stage's two enemies and their placement.
    EXPECT_EQ(game().enemyX[0], 300);
    // After the loop the record holds stage 6. Enemy 0 at (300, 220) and enemy 1 at x 400 match
    // the first columns of the stage 6 placement rows checked in data_readers_test.
    EXPECT_EQ(game().enemyY[0], 220);
    EXPECT_EQ(game().enemyKind[1], 1);
    EXPECT_EQ(game().enemyX[1], 400);
}

// Every field is first set away from its start value, so both kinds of field can be seen: those
// StartStage resets and those it carries over. Stage 3 has four enemies.
TEST_F(StageStartTest, ResetsTheStageStateAndKeepsWhatCarriesOver) {
    GameRecord& g = game();
    g.stage = 3;
    // State left over from a previous play.
    g.playerVy = 9;
    g.weaponState = WEAPON_HELD;
    g.throwPower = 20;
    g.weaponVx = 5;
    g.weaponVy = -3;
    g.throwCooldown = 2;
    g.specialItemHeld = true;
    g.knockback = 4;
    g.deathFrame = 262;
    g.frameCounter = 99;
    g.animCounter = 11;
    g.sceneStep = 3;
    g.tutorialCounter = 270;
    g.flash = 7;
    // Each of the three item slots must end as ITEM_ABSENT whatever it held.
    for (int slot = 0; slot < 3; ++slot) g.itemState[slot] = ITEM_HIDDEN;
    // All kStageEnemyMax slots are marked ENEMY_GONE. Slot 4, beyond stage 3's four enemies, then
    // shows whether StartStage stops at the stage's count.
    for (int k = 0; k < kStageEnemyMax; ++k) {
        g.enemyVy[k] = 5 + k;
        g.enemyPause[k] = 3;
        g.enemyStun[k] = 6;
        g.enemyState[k] = ENEMY_GONE;
        g.enemyWalkToggle[k] = 0;
        g.enemyOnGround[k] = 0;
    }
    // The player's health, jumps, walk frame, facing, invulnerability and jump latch are set to
    // unusual values, so their survival through StartStage is visible.
    g.hp = 3;
    g.jumpsLeft = 0;
    g.walkFrame = 1;
    g.facing = FACING_LEFT;
    g.invulnerability = 40;
    g.jumpLatch = true;

    StartStage(g);

    EXPECT_EQ(g.playerVy, 0);
    EXPECT_EQ(g.weaponState, WEAPON_LOOSE);
    // The throw power returns to 16, not 0. That is the power the weapon tests throw with by
    // default.
    EXPECT_EQ(g.throwPower, 16);
    EXPECT_EQ(g.weaponVx, 0);
    EXPECT_EQ(g.weaponVy, 0);
    EXPECT_EQ(g.throwCooldown, 0);
    EXPECT_FALSE(g.specialItemHeld);
    EXPECT_EQ(g.knockback, 0);
    EXPECT_EQ(g.deathFrame, 0);
    EXPECT_EQ(g.frameCounter, 0);
    EXPECT_EQ(g.animCounter, 0);
    EXPECT_EQ(g.sceneStep, 0);
    EXPECT_EQ(g.tutorialCounter, 0);
    EXPECT_EQ(g.flash, 0);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(g.itemState[slot], ITEM_ABSENT);
    // Only slots 0 to 3 are set up. They become alive with stun cleared and walk toggle and ground
    // flag set to 1, while vertical speed and pause keep the values written above.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g.enemyState[k], ENEMY_ALIVE);
        EXPECT_EQ(g.enemyStun[k], 0);
        EXPECT_EQ(g.enemyWalkToggle[k], 1);
        EXPECT_EQ(g.enemyOnGround[k], 1);
        // Kept from the last play.
        EXPECT_EQ(g.enemyVy[k], 5 + k);
        EXPECT_EQ(g.enemyPause[k], 3);
    }
    // Beyond the stage's enemies nothing is touched.
    EXPECT_EQ(g.enemyState[4], ENEMY_GONE);
    // None of the player fields set above is touched by StartStage.
    EXPECT_EQ(g.hp, 3);
    EXPECT_EQ(g.jumpsLeft, 0);
    EXPECT_EQ(g.walkFrame, 1);
    EXPECT_EQ(g.facing, FACING_LEFT);
    EXPECT_EQ(g.invulnerability, 40);
    EXPECT_TRUE(g.jumpLatch);
}

}  // namespace
