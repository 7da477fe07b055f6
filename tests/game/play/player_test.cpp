// The player: walking, walls, knock-back, jumping, the goal and the camera.
#include <gtest/gtest.h>

#include "game/play/player.h"
#include "tests/game/play/play_fixture.h"

namespace {

// A floor with its top at y 176 (row 11) and a wall at column 5 (x 80 .. 95)
// one tile high. A player standing on the floor has y 160.
const std::vector<std::string> kRoom = {
    "", "", "", "", "", "", "", "", "", "",
    ".....#..........",
    "################",
};
constexpr int kFloorY = 160;

class PlayerTest : public PlayFixture {
protected:
    void SetUp() override {
        PaintMap(kRoom);
        Place(136, kFloorY);
    }
    void Place(int x, int y) {
        game().playerX = x;
        game().playerY = y;
        game().playerVy = 0;
        game().cameraX = x - 100;
        game().cameraY = y - 100;
        // The weapon lies far away, out of reach.
        game().weaponState = WEAPON_LOOSE;
        game().weaponX[0] = 900;
        game().weaponY[0] = 100;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) UpdatePlayer(game());
    }
};

TEST_F(PlayerTest, ArrowsWalkFourPixelsAndToggleTheWalkingFrame) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int facingBefore, walkBefore, jumpsLeft;
        int dx, facing, walkFrame;
    } cases[] = {
        {"right", {KEY_RIGHT}, FACING_LEFT, 0, 1, 4, FACING_RIGHT, 1},
        {"left", {KEY_LEFT}, FACING_RIGHT, 1, 1, -4, FACING_LEFT, 0},
        {"both: back where it started, facing left, toggled twice", {KEY_RIGHT, KEY_LEFT}, FACING_RIGHT, 0, 1, 0,
         FACING_LEFT, 0},
        {"both from the other frame", {KEY_LEFT, KEY_RIGHT}, FACING_RIGHT, 1, 1, 0, FACING_LEFT, 1},
        {"without a jump left the frame stays 0", {KEY_RIGHT}, FACING_RIGHT, 0, 0, 4, FACING_RIGHT, 0},
        {"no arrow", {}, FACING_LEFT, 1, 1, 0, FACING_LEFT, 1},
    };
    for (const Case& c : cases) {
        Place(136, kFloorY);
        game().facing = c.facingBefore;
        game().walkFrame = c.walkBefore;
        game().jumpsLeft = c.jumpsLeft;
        Press(c.keys);
        UpdatePlayer(game());
        EXPECT_EQ(game().playerX, 136 + c.dx) << c.what;
        EXPECT_EQ(game().facing, c.facing) << c.what;
        EXPECT_EQ(game().walkFrame, c.walkFrame) << c.what;
    }
}

TEST_F(PlayerTest, AWallPutsThePlayerBackWhereTheStepStarted) {
    // At x 64 the body ends at 79, just short of the wall at 80.
    Place(56, kFloorY);
    Press({KEY_RIGHT});
    Steps(1);
    EXPECT_EQ(game().playerX, 60);
    Steps(1);
    EXPECT_EQ(game().playerX, 64);
    Steps(3);
    EXPECT_EQ(game().playerX, 64);
    EXPECT_EQ(game().facing, FACING_RIGHT);
}

TEST_F(PlayerTest, KnockBackPushesAgainstTheFacingAndIgnoresTheKeys) {
    // From 6 the pushes are 7, 6, 6, 5, 5, 4 pixels.
    const int pushes[] = {7, 6, 6, 5, 5, 4};
    for (int facing : {FACING_RIGHT, FACING_LEFT}) {
        Place(200, kFloorY);
        game().facing = facing;
        game().knockback = 6;
        Press({facing == FACING_RIGHT ? KEY_RIGHT : KEY_LEFT});
        int x = 200;
        for (int push : pushes) {
            UpdatePlayer(game());
            x += facing == FACING_RIGHT ? -push : push;
            EXPECT_EQ(game().playerX, x) << "facing " << facing;
        }
        EXPECT_EQ(game().knockback, 0);
        EXPECT_EQ(game().facing, facing);
        // Then the keys walk again.
        UpdatePlayer(game());
        EXPECT_EQ(game().playerX, x + (facing == FACING_RIGHT ? 4 : -4));
    }
}

TEST_F(PlayerTest, AKnockBackIntoAWallIsUndone) {
    // Right of the wall at 80 .. 95: pushed left by 7 from 99 would enter it.
    Place(99, kFloorY);
    game().facing = FACING_RIGHT;
    game().knockback = 6;
    Steps(1);
    EXPECT_EQ(game().playerX, 99);
    EXPECT_EQ(game().knockback, 5);
}

TEST_F(PlayerTest, AJumpRisesSixtyFourPixelsAndLandsAgain) {
    Press({KEY_JUMP});
    int top = kFloorY;
    int landedAfter = 0;
    for (int step = 1; step <= 40 && landedAfter == 0; ++step) {
        UpdatePlayer(game());
        top = std::min(top, game().playerY);
        if (step > 1 && game().playerY == kFloorY) landedAfter = step;
    }
    // 8 + 7 + 7 + 6 + 6 + 5 + 5 + 4 + 4 + 3 + 3 + 2 + 2 + 1 + 1.
    EXPECT_EQ(top, kFloorY - 64);
    EXPECT_GT(landedAfter, 0);
    EXPECT_EQ(game().jumpsLeft, 1);
    EXPECT_TRUE(game().jumpLatch);
}

TEST_F(PlayerTest, HoldingTheJumpKeyDoesNotJumpAgainOnLanding) {
    Press({KEY_JUMP});
    Steps(60);
    ASSERT_EQ(game().playerY, kFloorY);
    int top = kFloorY;
    for (int step = 0; step < 30; ++step) {
        UpdatePlayer(game());
        top = std::min(top, game().playerY);
    }
    EXPECT_EQ(top, kFloorY);
    // Released for one step, pressed again: a new jump.
    Press({});
    Steps(1);
    EXPECT_FALSE(game().jumpLatch);
    Press({KEY_JUMP});
    Steps(1);
    EXPECT_EQ(game().playerY, kFloorY - 8);
}

TEST_F(PlayerTest, ReleasingTheJumpKeyEarlyMakesAShortJump) {
    Press({KEY_JUMP});
    Steps(1);
    EXPECT_EQ(game().playerY, kFloorY - 8);
    EXPECT_EQ(game().playerVy, -16);
    Press({});
    Steps(1);
    // -15 after gravity, cut to -4 while rising faster than 3.
    EXPECT_EQ(game().playerVy, -4);
    EXPECT_EQ(game().playerY, kFloorY - 10);
    int top = game().playerY;
    for (int step = 0; step < 20; ++step) {
        UpdatePlayer(game());
        top = std::min(top, game().playerY);
    }
    EXPECT_EQ(top, kFloorY - 12);
}

TEST_F(PlayerTest, NoJumpStartsInTheAir) {
    // As if just walked off a ledge: a jump is left, nothing is underfoot.
    Place(200, 100);
    game().jumpsLeft = 1;
    Press({KEY_JUMP});
    Steps(1);
    EXPECT_EQ(game().playerVy, 1);
    EXPECT_EQ(game().jumpsLeft, 1);
    EXPECT_FALSE(game().jumpLatch);
}

TEST_F(PlayerTest, WithNoFloorThePlayerFallsForEver) {
    // Falling is not fatal: out of the map the player falls on at 6 pixels a
    // step, and the camera follows.
    PaintMap({});
    Place(100, 100);
    game().hp = 3;
    for (int step = 0; step < 400; ++step) UpdatePlayer(game());
    EXPECT_EQ(game().playerVy, 13);
    EXPECT_GT(game().playerY, 64 * 16 + 1000);
    EXPECT_EQ(game().cameraY, game().playerY - 160);
    EXPECT_EQ(game().hp, 3);
    EXPECT_FALSE(game().dead);
}

TEST_F(PlayerTest, APushUpStoppedAtY112TakesTheJumpAway) {
    // A floor with its top at y 112: standing on it would need y 96, above the
    // limit, so a landing body is put at 112, inside the floor.
    PaintMap({"", "", "", "", "", "", "", "################"});
    Place(40, 95);
    game().playerVy = 4;
    Steps(1);
    EXPECT_EQ(game().playerY, 112);
    EXPECT_EQ(game().playerVy, 0);
    EXPECT_EQ(game().jumpsLeft, 0);
    // The jump key in the next step starts no jump.
    Press({KEY_JUMP});
    Steps(1);
    EXPECT_FALSE(game().jumpLatch);
    EXPECT_NE(game().playerVy, -16);
}

TEST_F(PlayerTest, TheGoalClearsTheStageOnlyWithTheSpecialItem) {
    // A goal block at column 10, row 10 (x 160 .. 175), in the player's row:
    // looked for 24 pixels right of playerX, so from x 136 to 151; the block
    // itself stops the player at 144.
    struct Case {
        const char* what;
        char goal;
        int x;
        bool held;
        bool clears;
    } cases[] = {
        {"tile 14 at x + 24", 'G', 136, true, true},
        {"tile 14 touched", 'G', 144, true, true},
        {"tile 30", 'g', 140, true, true},
        {"one pixel too far left", 'G', 135, true, false},
        {"without the special item", 'G', 140, false, false},
        {"a plain solid block", '#', 140, true, false},
    };
    for (const Case& c : cases) {
        std::string goalRow = "................";
        goalRow[10] = c.goal;
        PaintMap({"", "", "", "", "", "", "", "", "", "", goalRow, "################"});
        Place(c.x, kFloorY);
        game().mode = MODE_PLAY;
        game().specialItemHeld = c.held;
        game().bannerOffset = 50;
        game().bannerSpeed = 9;
        ClearRecords();
        Steps(1);
        EXPECT_EQ(game().mode, c.clears ? MODE_STAGE_CLEAR : MODE_PLAY) << c.what;
        if (c.clears) {
            EXPECT_EQ(game().bannerOffset, 0) << c.what;
            EXPECT_EQ(game().bannerSpeed, 0) << c.what;
            EXPECT_EQ(MusicCalls(), std::vector<std::string>{"stop"}) << c.what;
        } else {
            EXPECT_TRUE(MusicCalls().empty()) << c.what;
        }
    }
}

TEST_F(PlayerTest, TheRestOfTheStepRunsAfterTheGoal) {
    PaintMap({"", "", "", "", "", "", "", "", "", "", "..........G.....", "################"});
    Place(136, kFloorY);
    game().specialItemHeld = true;
    Press({KEY_RIGHT});
    Steps(1);
    EXPECT_EQ(game().mode, MODE_STAGE_CLEAR);
    EXPECT_EQ(game().playerX, 140);
}

TEST_F(PlayerTest, TheCameraKeepsThePlayerInsideItsWindow) {
    PaintMap({});
    struct Case {
        const char* what;
        int playerX, playerY, cameraX, cameraY;
        int expectX, expectY;
    } cases[] = {
        {"inside the window", 300, 300, 200, 200, 200, 200},
        {"161 right of the view: 4 pixels on", 361, 300, 200, 200, 204, 200},
        {"160 right: stays", 360, 300, 200, 200, 200, 200},
        {"63 from the left: 4 pixels back", 263, 300, 200, 200, 196, 200},
        {"64 from the left: stays", 264, 300, 200, 200, 200, 200},
        {"far right still moves only 4", 900, 300, 200, 200, 204, 200},
        {"161 below the top: snapped to 160", 300, 361, 200, 200, 200, 201},
        {"far below: snapped", 300, 900, 200, 200, 200, 740},
        {"79 below the top: snapped to 80", 300, 279, 200, 200, 200, 199},
        {"far above: snapped", 300, -500, 200, 200, 200, -580},
    };
    for (const Case& c : cases) {
        Place(c.playerX, c.playerY);
        game().cameraX = c.cameraX;
        game().cameraY = c.cameraY;
        // No floor: the player falls 0 pixels in this first step (vy 1).
        Steps(1);
        EXPECT_EQ(game().cameraX, c.expectX) << c.what;
        EXPECT_EQ(game().cameraY, c.expectY) << c.what;
    }
}

}  // namespace
