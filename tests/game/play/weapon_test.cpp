// The weapon's life: thrown, flying, bouncing, lying loose, pulled and caught.
#include <gtest/gtest.h>

#include "game/play/player.h"
#include "game/play/weapon.h"
#include "tests/game/play/play_fixture.h"

namespace {

// A long floor with its top at y 176 and a wall at column 5 (x 80 .. 95).
const std::vector<std::string> kRoom = {
    "", "", "", "", "", "", "", "", "", "",
    ".....#..........................",
    "################################",
};
constexpr int kFloorY = 160;

class WeaponTest : public PlayFixture {
protected:
    void SetUp() override {
        PaintMap(kRoom);
        game().playerX = 200;
        game().playerY = kFloorY;
        game().cameraX = 100;
        game().cameraY = 60;
        game().throwPower = 16;
        Hold();
    }
    // The weapon in hand, where UpdateWeapon keeps it.
    void Hold() {
        game().weaponState = WEAPON_HELD;
        game().weaponVx = 0;
        game().weaponVy = 0;
        UpdateWeapon(game());
    }
    void Lay(int x, int y) {
        game().weaponState = WEAPON_LOOSE;
        game().weaponX[0] = x;
        game().weaponY[0] = y;
        game().weaponVx = 0;
        game().weaponVy = 0;
    }
};

TEST_F(WeaponTest, AHeldWeaponRidesAtTheHandAndLeavesATrail) {
    ASSERT_EQ(game().weaponX[0], 196);
    ASSERT_EQ(game().weaponY[0], 156);
    game().playerX = 210;
    game().playerY = 150;
    UpdateWeapon(game());
    game().playerX = 220;
    UpdateWeapon(game());
    EXPECT_EQ(game().weaponX[0], 216);
    EXPECT_EQ(game().weaponY[0], 146);
    EXPECT_EQ(game().weaponX[1], 206);
    EXPECT_EQ(game().weaponY[1], 146);
    EXPECT_EQ(game().weaponX[2], 196);
    EXPECT_EQ(game().weaponY[2], 156);
}

TEST_F(WeaponTest, AThrowFacingRightStartsEightPixelsFurtherRight) {
    struct Case {
        int facing, weaponX, weaponVx;
    } cases[] = {
        {FACING_RIGHT, 204, 16},
        {FACING_LEFT, 196, -16},
    };
    for (const Case& c : cases) {
        Hold();
        game().facing = c.facing;
        game().throwCooldown = 0;
        ClearRecords();
        Press({KEY_THROW});
        UpdatePlayer(game());
        EXPECT_EQ(game().weaponState, WEAPON_FLYING);
        EXPECT_EQ(game().weaponX[0], c.weaponX);
        EXPECT_EQ(game().weaponY[0], 156);
        EXPECT_EQ(game().weaponVx, c.weaponVx);
        EXPECT_EQ(game().weaponVy, -8);
        EXPECT_EQ(SoundEffects(), std::vector<int>{SE_THROW});
        // Set to 4, then counted down once in the same step.
        EXPECT_EQ(game().throwCooldown, 3);
    }
}

TEST_F(WeaponTest, AThrowIntoAWallStaysInHandYetSoundsAndCoolsDown) {
    // At x 64 the player touches the wall; the weapon would start at 68 .. 83.
    game().playerX = 64;
    Hold();
    game().facing = FACING_RIGHT;
    Press({KEY_THROW});
    UpdatePlayer(game());
    EXPECT_EQ(game().weaponState, WEAPON_HELD);
    EXPECT_EQ(game().weaponVx, 0);
    EXPECT_EQ(game().weaponVy, 0);
    EXPECT_EQ(SoundEffects(), std::vector<int>{SE_THROW});
    EXPECT_EQ(game().throwCooldown, 3);
    UpdateWeapon(game());
    EXPECT_EQ(game().weaponX[0], 60);
}

TEST_F(WeaponTest, HoldingTheThrowKeyPullsAWeaponAwayEveryFourthStep) {
    Lay(400, 100);
    Press({KEY_THROW});
    std::vector<int> xs;
    for (int step = 0; step < 9; ++step) {
        UpdatePlayer(game());
        xs.push_back(game().weaponX[0]);
    }
    EXPECT_EQ(xs, (std::vector<int>{398, 398, 398, 398, 396, 396, 396, 396, 394}));
    EXPECT_EQ(SoundEffects(), (std::vector<int>{SE_THROW, SE_THROW, SE_THROW}));
    EXPECT_EQ(game().weaponState, WEAPON_LOOSE);

    // From the left it comes right.
    Lay(20, 100);
    game().throwCooldown = 0;
    UpdatePlayer(game());
    EXPECT_EQ(game().weaponX[0], 22);
}

TEST_F(WeaponTest, AThrowFliesSeventyTwoPixelsAtPowerSixteenAndOneHundredTenAtTwenty) {
    for (int power : {16, 20}) {
        game().weaponState = WEAPON_FLYING;
        game().weaponX[0] = 200;
        game().weaponY[0] = 100;
        game().weaponVx = power;
        game().weaponVy = -8;
        for (int step = 0; step < 40; ++step) UpdateWeapon(game());
        EXPECT_EQ(game().weaponX[0], 200 + (power == 16 ? 72 : 110)) << "power " << power;
        EXPECT_EQ(game().weaponVx, 0);
        EXPECT_EQ(game().weaponState, WEAPON_LOOSE);
    }
}

TEST_F(WeaponTest, AWallTurnsTheWeaponBack) {
    // Flying left into the wall's right side at 96.
    game().weaponState = WEAPON_FLYING;
    game().weaponX[0] = 100;
    game().weaponY[0] = 150;
    game().weaponVx = -16;
    game().weaponVy = 0;
    UpdateWeapon(game());
    // 100 - 16 enters the wall: reversed to +16 and moved back, then friction.
    EXPECT_EQ(game().weaponX[0], 100);
    EXPECT_EQ(game().weaponVx, 14);
    EXPECT_EQ(game().weaponState, WEAPON_FLYING);
}

TEST_F(WeaponTest, TheFirstLandingBouncesAndLeavesItLoose) {
    game().weaponState = WEAPON_FLYING;
    game().weaponX[0] = 200;
    game().weaponY[0] = 158;
    game().weaponVx = 0;
    game().weaponVy = 10;
    UpdateWeapon(game());
    // vy 11 moves it 5 down to 163, into the floor; pushed up to rest on it.
    EXPECT_EQ(game().weaponY[0], kFloorY);
    EXPECT_EQ(game().weaponVy, -11);
    EXPECT_EQ(game().weaponState, WEAPON_LOOSE);

    // A loose weapon bounces in place for ever: up 25 pixels and back, and
    // from 160 + 5 up to 160 again with its speed turned.
    int landings = 0;
    for (int step = 0; step < 200; ++step) {
        const int vyBefore = game().weaponVy;
        UpdateWeapon(game());
        ASSERT_EQ(game().weaponState, WEAPON_LOOSE);
        ASSERT_EQ(game().weaponX[0], 200);
        ASSERT_GE(game().weaponY[0], kFloorY - 25);
        ASSERT_LE(game().weaponY[0], kFloorY);
        if (vyBefore > 0 && game().weaponVy < 0) {
            ++landings;
            EXPECT_EQ(game().weaponVy, -11);
        }
    }
    EXPECT_GE(landings, 8);
}

TEST_F(WeaponTest, ACatchSoundsOnlyWhenTheWeaponBecomesHeld) {
    struct Case {
        const char* what;
        int state, dx, dy;
        bool caught;
    } cases[] = {
        {"loose, touching", WEAPON_LOOSE, 11, 15, true},
        {"loose, 12 pixels aside", WEAPON_LOOSE, 12, 0, false},
        {"loose, 16 pixels above", WEAPON_LOOSE, 0, -16, false},
        {"flying, on the player", WEAPON_FLYING, -11, -15, true},
    };
    for (const Case& c : cases) {
        Lay(200 + c.dx, kFloorY + c.dy);
        game().weaponState = c.state;
        ClearRecords();
        UpdatePlayer(game());
        EXPECT_EQ(game().weaponState, c.caught ? WEAPON_HELD : c.state) << c.what;
        EXPECT_EQ(SoundEffects(), c.caught ? std::vector<int>{SE_CATCH} : std::vector<int>{}) << c.what;
    }
    // Already held: no sound however often it is touched.
    Hold();
    ClearRecords();
    for (int step = 0; step < 5; ++step) {
        UpdatePlayer(game());
        UpdateWeapon(game());
    }
    EXPECT_TRUE(SoundEffects().empty());
}

}  // namespace
