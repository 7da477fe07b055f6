// Enemies with scripted random numbers: walking, pausing, turning, jumping,
// hurting the player, taking hits from the weapon, defeat and drops.
#include <gtest/gtest.h>

#include "game/play/enemies.h"
#include "game/play/items.h"
#include "tests/game/play/play_fixture.h"

namespace {

// A floor with its top at y 176 (row 11) and walls at columns 0 and 31.
const std::vector<std::string> kRoom = {
    "", "", "", "", "", "", "", "", "", "",
    "#..............................#",
    "################################",
};
// This is the y of an enemy standing on the floor: 16 above the floor's top at 176.
constexpr int kFloorY = 160;

// Each test starts in kRoom on stage 0 with no enemies. The player is at (40, 40), well above the
// floor, and the weapon is held far outside the room.
class EnemiesTest : public PlayFixture {
protected:
    void SetUp() override {
        PaintMap(kRoom);
        game().stage = 0;
        // AddEnemy appends to stage 0's count, so clearing it empties the enemy list.
        game().enemyCount[0] = 0;
        // The player far away and above, the weapon in hand elsewhere.
        game().playerX = 40;
        game().playerY = 40;
        game().hp = 10;
        game().weaponState = WEAPON_HELD;
        // At (900, 900) the weapon cannot overlap anything in the room.
        game().weaponX[0] = 900;
        game().weaponY[0] = 900;
    }
    // Adds an alive enemy standing on the floor; returns its index.
    int AddEnemy(int x, int direction, int speed, int hp = 1) {
        // The new enemy takes the old count as its index, and the count grows by one.
        const int k = game().enemyCount[0]++;
        game().enemyX[k] = x;
        game().enemyY[k] = kFloorY;
        game().enemyDir[k] = direction;
        // Speed carries the sign of the direction: direction 0 walks left. AddEnemy(x, 0, 2)
        // stores -2.
        game().enemySpeed[k] = direction == 0 ? -speed : speed;
        game().enemyHp[k] = hp;
        game().enemyKind[k] = 0;
        game().enemyWalkToggle[k] = 1;
        game().enemyOnGround[k] = 1;
        game().enemyVy[k] = 0;
        game().enemyPause[k] = 0;
        game().enemyStun[k] = 0;
        game().enemyState[k] = ENEMY_ALIVE;
        return k;
    }
    // Only slot 0 of the weapon's position is set.
    void Fly(int x, int y, int vx, int vy) {
        game().weaponState = WEAPON_FLYING;
        game().weaponX[0] = x;
        game().weaponY[0] = y;
        game().weaponVx = vx;
        game().weaponVy = vy;
    }
};

TEST_F(EnemiesTest, AnEnemyWalksByItsSpeedAndTogglesItsFrameOnTheGround) {
    const int k = AddEnemy(200, 1, 2);
    UpdateEnemies(game());
    // One step at speed 2 moves x from 200 to 202 and flips the walking frame from 1 to 0. The
    // next step gives 204 and 1 again.
    EXPECT_EQ(game().enemyX[k], 202);
    EXPECT_EQ(game().enemyWalkToggle[k], 0);
    EXPECT_EQ(game().enemyY[k], kFloorY);
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyX[k], 204);
    EXPECT_EQ(game().enemyWalkToggle[k], 1);
}

TEST_F(EnemiesTest, AWallTurnsAnEnemyAround) {
    // The wall at column 31 starts at 496: at 481 the body would end in it.
    const int k = AddEnemy(477, 1, 4);
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyX[k], 477);
    EXPECT_EQ(game().enemySpeed[k], -4);
    EXPECT_EQ(game().enemyDir[k], 0);
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyX[k], 473);
}

TEST_F(EnemiesTest, ARandomPauseStopsAnEnemyWithoutTurningIt) {
    const int k = AddEnemy(200, 0, 2);
    // random(65) is 0: a pause of random(10) = 3 steps.
    ScriptRandom({0, 3});
    std::vector<int> xs;
    for (int step = 0; step < 5; ++step) {
        UpdateEnemies(game());
        xs.push_back(game().enemyX[k]);
    }
    EXPECT_EQ(xs, (std::vector<int>{200, 200, 200, 198, 196}));
    EXPECT_EQ(game().enemyPause[k], 0);
    // Paused right against a wall it does not turn.
    const int j = AddEnemy(16, 0, 2);
    game().enemyPause[j] = 2;
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyX[j], 16);
    EXPECT_EQ(game().enemyDir[j], 0);
    EXPECT_EQ(game().enemySpeed[j], -2);
}

TEST_F(EnemiesTest, AStunnedEnemyIsPushedBackByTwiceItsSpeedAndTurnsAtAWall) {
    const int k = AddEnemy(200, 1, 2);
    game().enemyStun[k] = 2;
    UpdateEnemies(game());
    // A stunned enemy moves against its direction by twice its speed: 200 - 2 × 2 = 196. Stun
    // counts down from 2 to 1, and the direction stays 1.
    EXPECT_EQ(game().enemyX[k], 196);
    EXPECT_EQ(game().enemyStun[k], 1);
    EXPECT_EQ(game().enemyDir[k], 1);
    // Pushed back into the left wall (column 0 ends at 15).
    const int j = AddEnemy(18, 1, 2);
    game().enemyStun[j] = 3;
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyX[j], 18);
    EXPECT_EQ(game().enemySpeed[j], -2);
    EXPECT_EQ(game().enemyDir[j], 0);
}

TEST_F(EnemiesTest, OnlyAnEnemyLowerThanThePlayerJumps) {
    // Smaller y is higher, so only a playerY below kFloorY counts as the player being higher.
    struct Case {
        const char* what;
        int playerY;
        bool jumps;
    } cases[] = {
        {"player higher", kFloorY - 1, true},
        {"player level", kFloorY, false},
        {"player lower", kFloorY + 30, false},
    };
    for (const Case& c : cases) {
        game().enemyCount[0] = 0;
        const int k = AddEnemy(200, 1, 2);
        game().playerY = c.playerY;
        // random(65) for the pause, then random(50) for the jump.
        ScriptRandom({65, 0});
        UpdateEnemies(game());
        // Without the jump only gravity acts: 0 + 1, no move yet.
        EXPECT_EQ(game().enemyVy[k], c.jumps ? -16 : 1) << c.what;
        EXPECT_EQ(game().enemyOnGround[k], c.jumps ? 0 : 1) << c.what;
    }
    // In the air it does not jump.
    game().enemyCount[0] = 0;
    const int k = AddEnemy(200, 1, 2);
    // At y 100 the enemy is above the floor. Even with the player higher at 40, vy 1 shows gravity
    // alone.
    game().enemyY[k] = 100;
    game().playerY = 40;
    ScriptRandom({65, 0});
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyVy[k], 1);
}

TEST_F(EnemiesTest, ContactCostsOneHitPointAndPushesThePlayerTheWayTheEnemyWalks) {
    struct Case {
        int direction, facing;
    } cases[] = {{0, FACING_RIGHT}, {1, FACING_LEFT}};
    // The player at 200 overlaps the enemy at 210. One hit costs 1 hp, sets knockback 6 and 60
    // steps of invulnerability, and gives SE_PLAYER_HIT once. The player's facing follows the
    // enemy's direction: 0 gives FACING_RIGHT, 1 gives FACING_LEFT.
    for (const Case& c : cases) {
        game().enemyCount[0] = 0;
        game().knockback = 0;
        game().invulnerability = 0;
        game().hp = 10;
        game().facing = 2 - c.facing;
        game().playerX = 200;
        game().playerY = kFloorY;
        AddEnemy(210, c.direction, 2);
        // The sound record is cleared so only this case's sounds are checked.
        ClearRecords();
        UpdateEnemies(game());
        EXPECT_EQ(game().hp, 9);
        EXPECT_EQ(game().knockback, 6);
        EXPECT_EQ(game().invulnerability, 60);
        EXPECT_EQ(game().facing, c.facing);
        EXPECT_EQ(SoundEffects(), std::vector<int>{SE_PLAYER_HIT});
        EXPECT_FALSE(game().dead);
    }
}

TEST_F(EnemiesTest, SeveralEnemiesTouchingInOneStepCostOneHitPoint) {
    game().playerX = 200;
    game().playerY = kFloorY;
    // All three enemies overlap the player in the same step, yet one hit point and one sound are
    // expected in total.
    AddEnemy(190, 1, 2);
    AddEnemy(205, 0, 2);
    AddEnemy(200, 1, 2);
    UpdateEnemies(game());
    EXPECT_EQ(game().hp, 9);
    EXPECT_EQ(SoundEffects(), std::vector<int>{SE_PLAYER_HIT});
}

TEST_F(EnemiesTest, KnockBackAndInvulnerabilityBlockContact) {
    game().playerX = 200;
    game().playerY = kFloorY;
    AddEnemy(200, 1, 2);
    // Any nonzero knockback or invulnerability, even 1, keeps hp at 10. No sound plays in any of
    // the three steps.
    for (auto [knockback, invulnerability] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{0, 60}}) {
        game().knockback = knockback;
        game().invulnerability = invulnerability;
        UpdateEnemies(game());
        EXPECT_EQ(game().hp, 10);
    }
    EXPECT_TRUE(SoundEffects().empty());
}

TEST_F(EnemiesTest, TheLastHitPointStartsDying) {
    game().playerX = 200;
    game().playerY = kFloorY;
    game().hp = 1;
    game().walkFrame = 1;
    // These are nonzero so that their reset to 0 on death can be seen.
    game().frameCounter = 77;
    game().animCounter = 5;
    game().sceneStep = 3;
    AddEnemy(200, 1, 2);
    UpdateEnemies(game());
    EXPECT_EQ(game().hp, 0);
    EXPECT_TRUE(game().dead);
    // 256 + walking frame 1 + facing left 2.
    EXPECT_EQ(game().deathFrame, 259);
    EXPECT_EQ(game().frameCounter, 0);
    EXPECT_EQ(game().animCounter, 0);
    EXPECT_EQ(game().sceneStep, 0);
}

TEST_F(EnemiesTest, AFlyingWeaponHitsReversesAndStunsAndHitsAgainWhileOverlapping) {
    // The enemy has 3 hp and walks left. The weapon at (190, 150) flies right into it.
    const int k = AddEnemy(200, 0, 2, 3);
    Fly(190, kFloorY - 10, 12, -5);
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyHp[k], 2);
    EXPECT_EQ(game().enemyStun[k], 8);
    EXPECT_EQ(game().weaponVx, -12);
    // A hit takes 1 hp, stuns for 8 steps and reverses both weapon speeds: (12, -5) becomes (-12,
    // 5). A hit that does not defeat plays no sound.
    EXPECT_EQ(game().weaponVy, 5);
    EXPECT_TRUE(SoundEffects().empty());
    // The weapon has not moved off it: hit again in the next step.
    UpdateEnemies(game());
    // The second hit reverses vx again, back to 12, and leaves 1 hp, so the enemy stays alive.
    EXPECT_EQ(game().enemyHp[k], 1);
    EXPECT_EQ(game().weaponVx, 12);
    EXPECT_EQ(game().enemyState[k], ENEMY_ALIVE);
}

TEST_F(EnemiesTest, ALooseWeaponIsPushedLeftAndAHeldOneIsLeftAlone) {
    struct Case {
        int state, direction, vx;
    } cases[] = {
        {WEAPON_LOOSE, 0, 6},  // 10 - 4
        {WEAPON_LOOSE, 1, 8},  // 10 - 2
        {WEAPON_HELD, 0, 10},
    };
    // Only a loose weapon is slowed, by 4 beside a left-walking enemy and by 2 beside a
    // right-walking one. In no case is the enemy hurt or stunned.
    for (const Case& c : cases) {
        game().enemyCount[0] = 0;
        const int k = AddEnemy(200, c.direction, 2, 2);
        game().weaponState = c.state;
        game().weaponX[0] = 200;
        game().weaponY[0] = kFloorY;
        game().weaponVx = 10;
        UpdateEnemies(game());
        EXPECT_EQ(game().weaponVx, c.vx);
        EXPECT_EQ(game().enemyHp[k], 2);
        EXPECT_EQ(game().enemyStun[k], 0);
    }
}

TEST_F(EnemiesTest, TheLastEnemyDefeatedAlwaysDropsTheSpecialItem) {
    const int k = AddEnemy(200, 1, 2);
    const int other = AddEnemy(400, 1, 2);
    // The other enemy is already defeated, so k is the last one alive. k has 1 hp and is hit by
    // the weapon at its own position.
    game().enemyHp[other] = 0;
    game().enemyState[other] = ENEMY_DEFEATED;
    game().enemyY[other] = 100;
    Fly(200, kFloorY, 16, 0);
    // No pause, no jump, then every draw that could drop a heal or power
    // item would say yes.
    ScriptRandom({65, 50, 0, 0});
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyState[k], ENEMY_DEFEATED);
    // Defeat throws the enemy up with vy -15 and plays SE_ENEMY_DEFEATED alone.
    EXPECT_EQ(game().enemyVy[k], -15);
    EXPECT_EQ(SoundEffects(), std::vector<int>{SE_ENEMY_DEFEATED});
    EXPECT_EQ(game().itemState[ITEM_SPECIAL], ITEM_SHOWN);
    // The item appears where the enemy stood after this step's 2-pixel walk (200 + 2). It gets the
    // same hop (-13) and timer (150) that DropItem gives.
    EXPECT_EQ(game().itemX[ITEM_SPECIAL], 202);
    EXPECT_EQ(game().itemY[ITEM_SPECIAL], kFloorY);
    EXPECT_EQ(game().itemVy[ITEM_SPECIAL], -13);
    EXPECT_EQ(game().itemTimer[ITEM_SPECIAL], 150);
    EXPECT_EQ(game().itemState[ITEM_HEAL], ITEM_ABSENT);
    EXPECT_EQ(game().itemState[ITEM_POWER], ITEM_ABSENT);
}

TEST_F(EnemiesTest, AnEnemyDefeatedWhileOthersLiveMayDropHealAndPower) {
    struct Case {
        const char* what;
        bool healTaken;
        std::vector<int> draws;  // random(65) of the enemy hit, then the drop draws
        bool heal, power;
    } cases[] = {
        {"both draws 0: both drop", false, {65, 0, 0}, true, true},
        {"first draw 0 only: heal", false, {65, 0, 3}, true, false},
        {"second draw 0 only: power", false, {65, 2, 0}, false, true},
        {"neither", false, {65, 1, 3}, false, false},
        {"heal slot taken: its draw is skipped, power may drop", true, {65, 0}, true, true},
        {"heal slot taken and no luck", true, {65, 1}, true, false},
    };
    for (const Case& c : cases) {
        game().enemyCount[0] = 0;
        // All three item slots are emptied so each case starts alike.
        for (int slot = 0; slot < 3; ++slot) game().itemState[slot] = ITEM_ABSENT;
        if (c.healTaken) {
            game().itemState[ITEM_HEAL] = ITEM_SHOWN;
            game().itemX[ITEM_HEAL] = 33;
        }
        const int k = AddEnemy(200, 1, 2);
        // The living second enemy keeps k from being the last, so no special item is dropped.
        AddEnemy(400, 1, 2);
        // Level with the first enemy and below the second: no jump draws.
        game().playerY = kFloorY;
        game().enemyY[1] = 40;
        Fly(200, kFloorY, 16, 0);
        // After the enemy's random(65), one draw decides heal and one decides power; 0 means the
        // item drops. When the heal slot is taken, only the power draw is made.
        ScriptRandom(c.draws);
        UpdateEnemies(game());
        ASSERT_EQ(game().enemyState[k], ENEMY_DEFEATED) << c.what;
        EXPECT_EQ(game().itemState[ITEM_HEAL] != ITEM_ABSENT, c.heal) << c.what;
        EXPECT_EQ(game().itemState[ITEM_POWER] != ITEM_ABSENT, c.power) << c.what;
        EXPECT_EQ(game().itemState[ITEM_SPECIAL], ITEM_ABSENT) << c.what;
        if (c.healTaken) {
            EXPECT_EQ(game().itemX[ITEM_HEAL], 33) << c.what << ": the occupied slot is left as it was";
        } else if (c.heal) {
            // A new heal item is placed at the enemy's moved x, 202, with timer 150.
            EXPECT_EQ(game().itemX[ITEM_HEAL], 202) << c.what;
            EXPECT_EQ(game().itemTimer[ITEM_HEAL], 150) << c.what;
        }
    }
}

TEST_F(EnemiesTest, ADefeatedEnemyDriftsBackFallsFasterAndIsGoneBelow640) {
    const int k = AddEnemy(200, 0, 2);
    game().enemyState[k] = ENEMY_DEFEATED;
    game().enemyHp[k] = 0;
    game().enemyVy[k] = -15;
    // The enemy was walking left at speed -2 and is now defeated, rising with vy -15.
    game().enemyWalkToggle[k] = 0;
    std::vector<int> vys, toggles;
    int x = 200, y = kFloorY, vy = -15;
    int steps = 0;
    // The 200-step limit stops the loop if the enemy never goes.
    while (game().enemyState[k] == ENEMY_DEFEATED && steps < 200) {
        UpdateEnemies(game());
        ++steps;
        x += 2;  // moving left before: drifts right
        // Division truncates toward zero, so the first step moves 160 + (-15 / 2) = 153. vy then
        // becomes -14. Once it passes 12 it is held at 16.
        y += vy / 2;
        vy = vy + 1 <= 12 ? vy + 1 : 16;
        ASSERT_EQ(game().enemyX[k], x);
        ASSERT_EQ(game().enemyY[k], y);
        vys.push_back(game().enemyVy[k]);
        toggles.push_back(game().enemyWalkToggle[k]);
    }
    EXPECT_EQ(game().enemyState[k], ENEMY_GONE);
    EXPECT_GT(y, 640);
    // The speed goes from 12 straight to 16.
    const auto at12 = std::find(vys.begin(), vys.end(), 12);
    ASSERT_NE(at12, vys.end());
    ASSERT_NE(at12 + 1, vys.end());
    EXPECT_EQ(*(at12 + 1), 16);
    // The walking frame starts at 0 and flips on every step while falling: 1, then 0.
    EXPECT_EQ(toggles[0], 1);
    EXPECT_EQ(toggles[1], 0);
    // Gone: left alone and not moved again.
    UpdateEnemies(game());
    EXPECT_EQ(game().enemyY[k], y);
    EXPECT_EQ(game().enemyState[k], ENEMY_GONE);
}

}  // namespace
