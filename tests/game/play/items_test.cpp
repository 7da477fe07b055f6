// Items: falling to the floor, pick-up effects, blinking and expiry.
#include <gtest/gtest.h>

#include "game/play/items.h"
#include "tests/game/play/play_fixture.h"

namespace {

// A floor with its top at y 176 (row 11); an item resting on it has y 160.
const std::vector<std::string> kRoom = {
    "", "", "", "", "", "", "", "", "", "",
    "................",
    "################",
};
// This is the y of an item resting on the floor: 16 above its top at 176.
constexpr int kFloorY = 160;

// Each test starts in kRoom with the player at (20, 40), out of reach of items on the floor, and
// throwPower 16.
class ItemsTest : public PlayFixture {
protected:
    void SetUp() override {
        PaintMap(kRoom);
        // The player out of reach.
        game().playerX = 20;
        game().playerY = 40;
        game().hp = 10;
        game().throwPower = 16;
    }
    // Rest places a shown item at rest on the floor with the given x and timer.
    void Rest(int slot, int x, int timer) {
        game().itemState[slot] = ITEM_SHOWN;
        game().itemX[slot] = x;
        game().itemY[slot] = kFloorY;
        game().itemVy[slot] = 0;
        game().itemTimer[slot] = timer;
    }
};

TEST_F(ItemsTest, ADroppedItemHopsUpAndFallsOntoTheFloor) {
    DropItem(game(), ITEM_HEAL, 120, kFloorY);
    EXPECT_EQ(game().itemVy[ITEM_HEAL], -13);
    int top = kFloorY;
    for (int step = 0; step < 40; ++step) {
        UpdateItems(game());
        top = std::min(top, game().itemY[ITEM_HEAL]);
    }
    // -12 / 2 + -11 / 2 + ... + -1 / 2.
    EXPECT_EQ(top, kFloorY - 36);
    EXPECT_EQ(game().itemY[ITEM_HEAL], kFloorY);
    EXPECT_EQ(game().itemX[ITEM_HEAL], 120);
    EXPECT_EQ(game().itemState[ITEM_HEAL], ITEM_SHOWN);
}

TEST_F(ItemsTest, AnItemRisesOutOfAFloorWithoutAMoveLimitButNotAbove112) {
    // Rows 11–13 form a floor 48 pixels thick with its top at 176.
    PaintMap({"", "", "", "", "", "", "", "", "", "", "", "################", "################",
              "################"});
    // Deep in a thick floor with its top at y 176: all the way up in one step.
    Rest(ITEM_SPECIAL, 40, 150);
    game().itemY[ITEM_SPECIAL] = 190;
    game().itemVy[ITEM_SPECIAL] = -1;
    UpdateItems(game());
    // From y 190 the item is lifted straight to the floor's top, 160, and its vy is cleared.
    EXPECT_EQ(game().itemY[ITEM_SPECIAL], kFloorY);
    EXPECT_EQ(game().itemVy[ITEM_SPECIAL], 0);

    // A floor with its top at y 112 cannot be stood on: the item stops at 112.
    PaintMap({"", "", "", "", "", "", "", "################"});
    game().itemY[ITEM_SPECIAL] = 100;
    game().itemVy[ITEM_SPECIAL] = 4;
    UpdateItems(game());
    EXPECT_EQ(game().itemY[ITEM_SPECIAL], 112);
}

TEST_F(ItemsTest, PickUpEffects) {
    struct Case {
        const char* what;
        int slot, hp, power;
        int expectHp, expectPower;
        int sound;
    } cases[] = {
        {"heal", ITEM_HEAL, 13, 16, 14, 16, SE_ITEM},
        {"heal at full hit points: only the sound", ITEM_HEAL, 14, 16, 14, 16, SE_ITEM},
        {"power", ITEM_POWER, 10, 16, 10, 20, SE_ITEM},
        {"power at 20 heals", ITEM_POWER, 10, 20, 11, 20, SE_ITEM},
        {"power at 20 and full hit points: only the sound", ITEM_POWER, 14, 20, 14, 20, SE_ITEM},
        {"special", ITEM_SPECIAL, 10, 16, 10, 16, SE_SPECIAL_ITEM},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < 3; ++slot) game().itemState[slot] = ITEM_ABSENT;
        game().hp = c.hp;
        game().throwPower = c.power;
        game().specialItemHeld = false;
        game().flash = 0;
        game().playerX = 100;
        game().playerY = kFloorY;
        // The item at 109 is 9 pixels from the player, the farthest reach that still picks it up.
        Rest(c.slot, 109, 150);
        ClearRecords();
        UpdateItems(game());
        EXPECT_EQ(game().itemState[c.slot], ITEM_ABSENT) << c.what;
        EXPECT_EQ(game().hp, c.expectHp) << c.what;
        EXPECT_EQ(game().throwPower, c.expectPower) << c.what;
        EXPECT_EQ(SoundEffects(), std::vector<int>{c.sound}) << c.what;
        EXPECT_EQ(game().specialItemHeld, c.slot == ITEM_SPECIAL) << c.what;
    }
    // The special item's sparks start at the player.
    EXPECT_EQ(game().flash, 15);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game().sparkX[i], 100);
        EXPECT_EQ(game().sparkY[i], kFloorY);
    }
}

TEST_F(ItemsTest, PickUpReach) {
    struct Case {
        int dx, dy;
        bool taken;
    } cases[] = {
        {9, 15, true}, {-9, -15, true}, {10, 0, false}, {-10, 0, false}, {0, 16, false}, {0, -16, false},
    };
    for (const Case& c : cases) {
        game().playerX = 100;
        game().playerY = kFloorY;
        Rest(ITEM_HEAL, 100 + c.dx, 150);
        game().itemY[ITEM_HEAL] = kFloorY + c.dy;
        UpdateItems(game());
        EXPECT_EQ(game().itemState[ITEM_HEAL] == ITEM_ABSENT, c.taken) << c.dx << ", " << c.dy;
    }
}

TEST_F(ItemsTest, HealAndPowerItemsBlinkThroughTheirLastFiftyStepsThenExpire) {
    for (int slot : {ITEM_HEAL, ITEM_POWER}) {
        Rest(slot, 120, 150);
        for (int step = 1; step <= 150; ++step) {
            UpdateItems(game());
            // Step n reads a timer of 151 - n and toggles when that is below 50.
            int expected = ITEM_SHOWN;
            if (step == 150) {
                expected = ITEM_ABSENT;
            } else if (step >= 102) {
                expected = step % 2 == 0 ? ITEM_HIDDEN : ITEM_SHOWN;
            }
            ASSERT_EQ(game().itemState[slot], expected) << "slot " << slot << " step " << step;
        }
        EXPECT_EQ(game().itemTimer[slot], 0);
    }
}

TEST_F(ItemsTest, TheSpecialItemNeverExpires) {
    Rest(ITEM_SPECIAL, 120, 150);
    for (int step = 0; step < 500; ++step) UpdateItems(game());
    EXPECT_EQ(game().itemState[ITEM_SPECIAL], ITEM_SHOWN);
    // The special item's timer does not count down, even after 500 steps.
    EXPECT_EQ(game().itemTimer[ITEM_SPECIAL], 150);
}

TEST_F(ItemsTest, AnItemTakenWhileBlinkingIsTakenOnce) {
    struct Case {
        int state, timer;
    } cases[] = {{ITEM_HIDDEN, 40}, {ITEM_SHOWN, 41}, {ITEM_SHOWN, 1}, {ITEM_HIDDEN, 49}};
    for (const Case& c : cases) {
        game().hp = 10;
        game().playerX = 100;
        game().playerY = kFloorY;
        Rest(ITEM_HEAL, 100, c.timer);
        game().itemState[ITEM_HEAL] = c.state;
        ClearRecords();
        for (int step = 0; step < 4; ++step) UpdateItems(game());
        EXPECT_EQ(game().itemState[ITEM_HEAL], ITEM_ABSENT) << "timer " << c.timer;
        EXPECT_EQ(game().hp, 11) << "timer " << c.timer;
        EXPECT_EQ(SoundEffects(), std::vector<int>{SE_ITEM}) << "timer " << c.timer;
    }
}

}  // namespace
