// Drawing: each mode drawn from test pictures with known colours, compared
// pixel for pixel with golden pictures, and the cells and places the drawing
// rules give checked at sample pixels.
#include <gtest/gtest.h>

#include "game/drawing/draw_game.h"
#include "game/play/enemies.h"
#include "game/play/items.h"
#include "game/scenes/scene_step.h"
#include "platform/kit/fake/fake_kit.h"
#include "platform/kit/picture.h"
#include "tests/game/drawing/golden_image.h"
#include "tests/game/play/play_fixture.h"
#include "tests/game/drawing/test_pictures.h"

namespace {

// Alpha FF in the top byte and zero colour: what the screen holds wherever nothing was drawn after
// ClearDrawTarget.
constexpr uint32_t kBlack = 0xFF000000u;

class DrawGameTest : public PlayFixture {
protected:
    void SetUp() override {
        MakeTestPictures(game());
        // Every test draws into this one picture; Pixel and CellAt read it back through
        // FindPicture.
        screen_ = kit::MakeScreen(SCREEN_SIZE, SCREEN_SIZE, false);
    }
    // One frame as the main loop draws it: target set and cleared, DrawGame.
    const kit::Picture& Draw() {
        // Clearing the recorded calls first means Texts sees only the DrawText calls of this
        // frame.
        kit::fake::ClearCalls();
        kit::SetDrawTarget(screen_);
        kit::ClearDrawTarget();
        // DrawGame also advances counters such as tutorialCounter, invulnerability and
        // logoCounter, as the tests below check, so each Draw is one frame of time.
        DrawGame(game());
        return *kit::FindPicture(screen_);
    }
    uint32_t Pixel(int x, int y) const {
        EXPECT_TRUE(x >= 0 && x < SCREEN_SIZE && y >= 0 && y < SCREEN_SIZE) << x << ", " << y;
        // An out-of-range point fails the test and then reads as 0 rather than reading outside the
        // picture.
        if (x < 0 || x >= SCREEN_SIZE || y < 0 || y >= SCREEN_SIZE) return 0;
        return kit::FindPicture(screen_)->at(x, y);
    }
    // A cell of w x h drawn with its top-left corner at (x, y): its four inner
    // corners (inside the transparent frame) have its colour.
    ::testing::AssertionResult CellAt(uint32_t colour, int x, int y, int w, int h) const {
        // One pixel inside each edge: for a 16 x 16 cell at (16, 178) the corners checked are x 17
        // and 30, y 179 and 192.
        const int xs[2] = {x + 1, x + w - 2}, ys[2] = {y + 1, y + h - 2};
        for (int cx : xs) {
            for (int cy : ys) {
                if (Pixel(cx, cy) != colour) {
                    char text[96];
                    // Pixel is read a second time only to word the message.
                    std::snprintf(text, sizeof text, "(%d, %d) is %08X, not %08X", cx, cy, Pixel(cx, cy), colour);
                    return ::testing::AssertionFailure() << text;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const kit::fake::Call& call : kit::fake::CallsNamed("DrawText")) {
            char head[32];
            // Each line reads "x,y colour text" with the colour as six hex digits, e.g. "48,105
            // 000000 " followed by the text.
            std::snprintf(head, sizeof head, "%d,%d %06x ", call.args[0], call.args[1], unsigned(call.args[2]));
            out.push_back(head + call.text);
        }
        return out;
    }

    // Stage 0 as the play view test sees it: camera at (64, 206), a floor in
    // row 24 (screen y 178), a strip of void in row 20 (screen y 114), and a
    // goal, a one-way tile and a tile 255 in row 22 (screen y 146).
    void PlayScene() {
        GameRecord& g = game();
        PaintMap({}, 0);
        // Screen y is 16 x row - 206: row 24 lands at 178 and row 20 at 114.
        for (int column = 0; column < 40; ++column) {
            SetTile(column, 24, 1);
            SetTile(column, 20, 0);
        }
        // Screen x is 16 x column - 64: columns 4, 5 and 6 land at 0, 16 and 32.
        SetTile(4, 22, 14);
        SetTile(5, 22, 16);
        SetTile(6, 22, 255);
        g.mode = MODE_PLAY;
        g.stage = 0;
        g.cameraX = 64;
        g.cameraY = 206;
        // In view (108, 162); the hero's 32 x 32 cell sits 8 left and 16 up, at (100, 146).
        g.playerX = 172;
        g.playerY = 368;
        g.facing = FACING_RIGHT;
        g.walkFrame = 1;
        g.throwCooldown = 0;
        g.hp = 5;
        g.enemyCount[0] = 3;
        // Alive at (250, 368) draws at (250 - 64 - 8, 368 - 206 - 16) = (178, 146); the defeated
        // one at (290, 262) draws at (218, 40).
        SetEnemy(0, ENEMY_ALIVE, 250, 368, 0, 1, 0);
        SetEnemy(1, ENEMY_DEFEATED, 290, 262, 1, 0, 1);
        SetEnemy(2, ENEMY_GONE, 150, 300, 0, 0, 0);
        // Heal at (120, 368) draws at (120 - 64 - 8, 368 - 206) = (48, 162), with no upward shift;
        // special at (150, 320) draws at (78, 114).
        SetItem(ITEM_HEAL, ITEM_SHOWN, 120, 368);
        SetItem(ITEM_POWER, ITEM_HIDDEN, 140, 368);
        SetItem(ITEM_SPECIAL, ITEM_SHOWN, 150, 320);
        g.flash = 5;
        // Sparks sit 8 left of their body like items: (210, 300) draws at (138, 94) and (230, 320)
        // at (158, 114).
        const int sparks[4][2] = {{210, 300}, {230, 300}, {210, 320}, {230, 320}};
        for (int i = 0; i < 4; ++i) {
            g.sparkX[i] = sparks[i][0];
            g.sparkY[i] = sparks[i][1];
        }
        g.weaponState = WEAPON_FLYING;
        // The weapon and its trail draw at their bodies with no shift: (290, 300) lands at (226,
        // 94).
        const int weapon[3][2] = {{290, 300}, {270, 302}, {250, 306}};
        for (int i = 0; i < 3; ++i) {
            g.weaponX[i] = weapon[i][0];
            g.weaponY[i] = weapon[i][1];
        }
    }
    void SetEnemy(int k, int state, int x, int y, int kind, int dir, int toggle) {
        GameRecord& g = game();
        g.enemyState[k] = state;
        g.enemyX[k] = x;
        g.enemyY[k] = y;
        g.enemyKind[k] = kind;
        g.enemyDir[k] = dir;
        g.enemyWalkToggle[k] = toggle;
    }
    void SetItem(int slot, int state, int x, int y) {
        game().itemState[slot] = state;
        game().itemX[slot] = x;
        game().itemY[slot] = y;
    }

    // No screen until SetUp makes one.
    int screen_ = -1;
};

TEST_F(DrawGameTest, PlayViewDrawsEachLayerInItsCellAndPlace) {
    PlayScene();
    Draw();
    const uint32_t back = CellColour(SHEET_BACK, 0);
    // Background, drawn opaque although its alpha is 0, shows through void
    // tiles and the frames of the tile cells.
    EXPECT_EQ(Pixel(5, 120), back);
    // (16, 178) is the top-left pixel of a floor cell, in its transparent frame, so the background
    // shows there.
    EXPECT_EQ(Pixel(16, 178), back);
    // Tiles at (16 column - 64, 16 row - 206): floor (5, 24), scenery 32 at
    // (4, 15), and the goal, one-way and 255 tiles, each its own cell.
    EXPECT_TRUE(CellAt(CellColour(SHEET_MAP_CHIP, 1), 16, 178, 16, 16));
    // Scenery at (4, 15) lands at (4 x 16 - 64, 15 x 16 - 206) = (0, 34).
    EXPECT_TRUE(CellAt(CellColour(SHEET_MAP_CHIP, 32), 0, 34, 16, 16));
    EXPECT_TRUE(CellAt(CellColour(SHEET_MAP_CHIP, 14), 0, 146, 16, 16));
    EXPECT_TRUE(CellAt(CellColour(SHEET_MAP_CHIP, 16), 16, 146, 16, 16));
    EXPECT_TRUE(CellAt(CellColour(SHEET_MAP_CHIP, 255), 32, 146, 16, 16));
    // Enemies: alive, kind 0 moving right, toggle 0: cell 2 at (x - 8, y - 16)
    // of the view; defeated kind 1 with toggle 1: cell 1 + 6 + 4.
    EXPECT_TRUE(CellAt(CellColour(SHEET_MONSTERS, 2), 178, 146, 32, 32));
    EXPECT_TRUE(CellAt(CellColour(SHEET_MONSTERS, 11), 218, 40, 32, 32));
    // Items 8 pixels left of their body, not raised: heal shown, special
    // shown, power hidden in its blink.
    EXPECT_TRUE(CellAt(ItemColour(16, 0), 48, 162, 16, 16));
    EXPECT_TRUE(CellAt(ItemColour(0, 16), 78, 114, 16, 16));
    // The hidden power item would cover (68, 162) to (83, 177); its middle shows the map tile
    // beneath instead.
    EXPECT_EQ(Pixel(76, 170), CellColour(SHEET_MAP_CHIP, 32));
    // Sparks, like items.
    EXPECT_TRUE(CellAt(ItemColour(16, 16), 138, 94, 16, 16));
    EXPECT_TRUE(CellAt(ItemColour(16, 16), 158, 114, 16, 16));
    // Player: facing right with walking frame 1 is cell 1, at (x - 8, y - 16).
    EXPECT_TRUE(CellAt(CellColour(SHEET_HERO, 1), 100, 146, 32, 32));
    // Flying weapon and its trail, at their bodies.
    EXPECT_TRUE(CellAt(ItemColour(0, 48), 226, 94, 16, 16));
    EXPECT_TRUE(CellAt(ItemColour(16, 48), 206, 96, 16, 16));
    EXPECT_TRUE(CellAt(ItemColour(32, 48), 186, 100, 16, 16));
    // Hit points: the frame at (8, 0), then 5 units from x 16.
    EXPECT_EQ(Pixel(9, 1), CellColour(SHEET_FRAME, 0));
    EXPECT_TRUE(CellAt(ItemColour(0, 0), 16, 8, 16, 16));
    EXPECT_TRUE(CellAt(ItemColour(0, 0), 80, 8, 16, 16));
    EXPECT_EQ(Pixel(97, 9), CellColour(SHEET_FRAME, 0));
    // The tutorial on top.
    EXPECT_EQ(Pixel(200, 200), CellColour(SHEET_TUTORIAL, 0));
    // One frame of stage 0 in play counts the tutorial once.
    EXPECT_EQ(game().tutorialCounter, 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "play_stage0"));
}

TEST_F(DrawGameTest, TheLastStageDrawsBossesAndItsMark) {
    PlayScene();
    GameRecord& g = game();
    g.stage = 6;
    PaintMap({}, 6);
    g.cameraX = 300;
    g.cameraY = 100;
    g.enemyCount[6] = 2;
    SetEnemy(0, ENEMY_ALIVE, 400, 200, 0, 1, 0);
    SetEnemy(1, ENEMY_DEFEATED, 350, 300, 1, 0, 1);
    for (int slot = 0; slot < 3; ++slot) g.itemState[slot] = ITEM_ABSENT;
    g.flash = 0;
    g.weaponState = WEAPON_LOOSE;
    g.weaponX[0] = 420;
    g.weaponY[0] = 250;
    g.playerX = 330;
    g.playerY = 240;
    g.facing = FACING_LEFT;
    g.walkFrame = 0;
    g.throwCooldown = 2;
    Draw();
    // Alive: cell kind + 2 x direction at (x - 8, y - 48); defeated: kind + 4
    // at (x - 8, y - 16).
    EXPECT_TRUE(CellAt(CellColour(SHEET_BOSS, 2), 92, 52, 48, 64));
    EXPECT_TRUE(CellAt(CellColour(SHEET_BOSS, 5), 42, 184, 48, 64));
    // The mark at world (432, 176).
    EXPECT_TRUE(CellAt(ItemColour(32, 16), 132, 76, 16, 16));
    // Throwing facing left: cell 2 / 2 + 4.
    EXPECT_TRUE(CellAt(CellColour(SHEET_HERO, 5), 22, 124, 32, 32));
    // A loose weapon without a trail.
    EXPECT_TRUE(CellAt(ItemColour(0, 64), 120, 150, 16, 16));
    // Stage 6 is not stage 0, so the tutorial neither counts nor shows.
    EXPECT_EQ(g.tutorialCounter, 0);
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "play_stage6"));
}

TEST_F(DrawGameTest, HeroCellsByState) {
    struct Case {
        const char* what;
        int mode, facing, walkFrame, cooldown, deathFrame, cell;
    } cases[] = {
        {"walking right, frame 0", MODE_PLAY, FACING_RIGHT, 0, 0, 0, 0},
        {"walking right, frame 1", MODE_PLAY, FACING_RIGHT, 1, 0, 0, 1},
        {"walking left, frame 0", MODE_PLAY, FACING_LEFT, 0, 0, 0, 2},
        {"walking left, frame 1", MODE_PLAY, FACING_LEFT, 1, 0, 0, 3},
        {"throwing right", MODE_PLAY, FACING_RIGHT, 1, 3, 0, 4},
        {"throwing left", MODE_STAGE_CLEAR, FACING_LEFT, 0, 1, 0, 5},
        {"dying", MODE_DEATH, FACING_LEFT, 1, 3, 256 + 8, 8},
        {"lying dead", MODE_DEATH, FACING_RIGHT, 0, 0, 256 + 6, 6},
        {"first dying cell", MODE_DEATH, FACING_RIGHT, 0, 0, 256 + 9, 9},
    };
    for (const Case& c : cases) {
        PlayScene();
        // Stage 1 keeps the tutorial from covering the hero.
        game().stage = 1;
        game().mode = c.mode;
        game().facing = c.facing;
        game().walkFrame = c.walkFrame;
        game().throwCooldown = c.cooldown;
        game().deathFrame = c.deathFrame;
        Draw();
        EXPECT_TRUE(CellAt(CellColour(SHEET_HERO, c.cell), 100, 146, 32, 32)) << c.what;
    }
}

TEST_F(DrawGameTest, DyingHidesTheWeaponAndBlinksOn) {
    PlayScene();
    game().stage = 1;
    game().mode = MODE_DEATH;
    game().deathFrame = 256 + 7;
    game().invulnerability = 30;
    Draw();
    // Invulnerability drops by one per drawn frame, in MODE_DEATH as well.
    EXPECT_EQ(game().invulnerability, 29);
    // 29 mod 4 is 1: hidden.
    EXPECT_EQ(Pixel(116, 163), CellColour(SHEET_MAP_CHIP, 32));
    EXPECT_EQ(Pixel(234, 102), CellColour(SHEET_MAP_CHIP, 32));
    Draw();
    Draw();
    // 27 mod 4 is 3: shown, from the death cell.
    EXPECT_TRUE(CellAt(CellColour(SHEET_HERO, 7), 100, 146, 32, 32));
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "death"));
}

TEST_F(DrawGameTest, AfterAHitThePlayerShowsTwoFramesAndHidesTwoForSixtyFrames) {
    PlayScene();
    game().stage = 1;
    game().invulnerability = 60;
    std::string seen;
    for (int frame = 1; frame <= 64; ++frame) {
        Draw();
        seen += Pixel(116, 162) == CellColour(SHEET_HERO, 1) ? 'X' : '.';
    }
    std::string expected;
    for (int frame = 1; frame <= 64; ++frame) {
        // left is the counter after this frame: frame 1 leaves 59 (59 mod 4 = 3, shown), frame 3
        // leaves 57 (57 mod 4 = 1, hidden). Beyond frame 60 the counter rests at 0 and the hero
        // always shows.
        const int left = 60 - frame;
        expected += frame > 60 || left % 4 == 2 || left % 4 == 3 ? 'X' : '.';
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.substr(0, 8), "XX..XX..");
    EXPECT_EQ(game().invulnerability, 0);
    // It counts displayed frames, so it runs on through a stage clear too.
    game().mode = MODE_STAGE_CLEAR;
    game().invulnerability = 10;
    Draw();
    // The countdown still runs in stage clear.
    EXPECT_EQ(game().invulnerability, 9);
}

TEST_F(DrawGameTest, TheTutorialCoversTheFirst270FramesOfStageZeroInPlay) {
    PlayScene();
    int shown = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        Draw();
        if (Pixel(210, 205) == CellColour(SHEET_TUTORIAL, 0)) {
            ++shown;
            // Once 270 frames have passed the tutorial must not reappear.
            ASSERT_LE(frame, 270);
        }
    }
    EXPECT_EQ(shown, 270);
    // The counter stops at 270 rather than running on.
    EXPECT_EQ(game().tutorialCounter, 270);
    struct Case {
        const char* what;
        int stage, mode;
    } cases[] = {{"stage 1", 1, MODE_PLAY}, {"dying", 0, MODE_DEATH}, {"stage clear", 0, MODE_STAGE_CLEAR}};
    for (const Case& c : cases) {
        game().tutorialCounter = 0;
        game().stage = c.stage;
        game().mode = c.mode;
        Draw();
        // Other stages and other modes neither advance the counter nor show the tutorial.
        EXPECT_EQ(game().tutorialCounter, 0) << c.what;
        EXPECT_NE(Pixel(210, 205), CellColour(SHEET_TUTORIAL, 0)) << c.what;
    }
}

TEST_F(DrawGameTest, HitPointUnitsEndAtX240WithFourteen) {
    PlayScene();
    game().stage = 1;
    game().hp = 14;
    Draw();
    // With 14 units the last one starts at 16 + 13 x 16 = 224 and ends at 240.
    EXPECT_TRUE(CellAt(ItemColour(0, 0), 224, 8, 16, 16));
    game().hp = 13;
    Draw();
    // With 13 units x 230 falls where the 14th unit would be, so the frame shows there.
    EXPECT_EQ(Pixel(230, 15), CellColour(SHEET_FRAME, 0));
    // Outside their range nothing is drawn out of bounds.
    for (int hp : {0, -5, 20, 100000}) {
        game().hp = hp;
        Draw();
        // (20, 15) lies in the first unit: any positive hp draws it, even 20 or 100,000; 0 and -5
        // draw none.
        EXPECT_EQ(Pixel(20, 15), hp > 0 ? ItemColour(0, 0) : CellColour(SHEET_FRAME, 0)) << hp;
    }
}

TEST_F(DrawGameTest, BodiesFarOutsideTheMapAndTheViewDrawNothing) {
    PlayScene();
    GameRecord& g = game();
    g.stage = 1;
    g.enemyCount[1] = 2;
    SetEnemy(0, ENEMY_ALIVE, -1000000, 5000000, 2, 1, 1);
    SetEnemy(1, ENEMY_DEFEATED, 1000000, -1000000, 2, 0, 0);
    SetItem(ITEM_HEAL, ITEM_SHOWN, 900000, 900000);
    g.playerX = -700000;
    g.weaponX[0] = 2000000;
    g.weaponX[1] = -2000000;
    g.deathFrame = 0;
    g.mode = MODE_DEATH;
    // The first Draw is with the PlayScene camera; the loop then moves the camera far off in both
    // directions.
    Draw();
    for (int cameraX : {-100000, -4000, 1000, 100000}) {
        g.cameraX = cameraX;
        g.cameraY = -cameraX;
        Draw();
        // Nothing in the view except the background, however far bodies and camera are thrown.
        EXPECT_EQ(Pixel(128, 128), CellColour(SHEET_BACK, 0)) << cameraX;
    }
}

TEST_F(DrawGameTest, StageClearShowsTheTextOnStageZeroAndTheBannerElsewhere) {
    PlayScene();
    game().mode = MODE_STAGE_CLEAR;
    game().bannerOffset = 132;
    Draw();
    // On stage 0 each line is drawn twice: black one pixel lower first, then white.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "48,105 000000 む、この中に",
                           "48,129 000000 あるに違いない！",
                           "48,104 ffffff む、この中に",
                           "48,128 ffffff あるに違いない！",
                       }));
    // Stage 0 shows no banner.
    EXPECT_NE(Pixel(111, 117), CellColour(SHEET_CLEAR, 0));

    game().stage = 2;
    Draw();
    EXPECT_TRUE(Texts().empty());
    // At offset 132: upper half at (110, 116), lower half at (110, 140).
    EXPECT_TRUE(CellAt(CellColour(SHEET_CLEAR, 0), 110, 116, 41, 16));
    EXPECT_TRUE(CellAt(CellColour(SHEET_CLEAR, 1), 110, 140, 41, 16));
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "stage_clear_banner"));
    game().bannerOffset = 42;
    Draw();
    EXPECT_TRUE(CellAt(CellColour(SHEET_CLEAR, 0), 110, 26, 41, 16));
    EXPECT_TRUE(CellAt(CellColour(SHEET_CLEAR, 1), 110, 230, 41, 16));
}

TEST_F(DrawGameTest, OpeningAndTitlePictures) {
    struct Case {
        int step, cell;  // cell of the opening sheet, 4 to a row; -1 none
    } cases[] = {
        {0, -1}, {1, 1}, {2, 4}, {3, 5}, {4, 2}, {5, -1}, {6, 3}, {7, 6}, {8, 7},
    };
    game().mode = MODE_TITLE;
    SetSceneText(game().textLine1, "寝てしまった・・");
    for (const Case& c : cases) {
        game().sceneStep = c.step;
        Draw();
        if (c.cell >= 0) {
            EXPECT_TRUE(CellAt(CellColour(SHEET_OPENING, c.cell), 64, 64, 128, 128)) << c.step;
        } else {
            EXPECT_EQ(Pixel(65, 65), kBlack) << c.step;
        }
        // The scene text is drawn in white at (80, 192) at every opening step, with or without a
        // picture.
        EXPECT_EQ(Texts(), std::vector<std::string>{"80,192 ffffff 寝てしまった・・"}) << c.step;
        if (c.step == 2) {
            EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "opening_step2"));
        }
    }
    game().sceneStep = 9;
    SetSceneText(game().textLine1, "");
    Draw();
    // Step 9 shows the title picture over the whole 256 x 256 screen.
    EXPECT_TRUE(CellAt(CellColour(SHEET_TITLE, 0), 0, 0, 256, 256));
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "title"));
}

TEST_F(DrawGameTest, GameOverShowsItsPictureWithoutText) {
    game().mode = MODE_GAME_OVER;
    Draw();
    // The 128 x 128 picture at (64, 64) is cell 0 of the opening sheet.
    EXPECT_TRUE(CellAt(CellColour(SHEET_OPENING, 0), 64, 64, 128, 128));
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "game_over"));
}

TEST_F(DrawGameTest, EndingPicturesAndTwoTextLines) {
    game().mode = MODE_ENDING;
    std::snprintf(game().textLine2, sizeof game().textLine2, "%s", "俺は・・");
    std::snprintf(game().textLine3, sizeof game().textLine3, "%s", "こんなものが・・");
    game().sceneStep = 0;
    Draw();
    EXPECT_EQ(Pixel(65, 65), kBlack);
    for (int step = 1; step <= 12; ++step) {
        game().sceneStep = step;
        Draw();
        // Step n shows cell n - 1 of the first ending sheet; step 0 shows nothing.
        EXPECT_TRUE(CellAt(CellColour(SHEET_ENDING1, step - 1), 64, 64, 128, 128)) << step;
        if (step == 5) {
            EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "ending_step5"));
        }
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"80,192 ffffff 俺は・・", "80,208 ffffff こんなものが・・"}));
    game().sceneStep = 13;
    Draw();
    // Step 13 shows the second ending sheet over the whole screen.
    EXPECT_TRUE(CellAt(CellColour(SHEET_ENDING2, 0), 0, 0, 256, 256));
    EXPECT_TRUE(MatchesGolden(*kit::FindPicture(screen_), "ending_last"));
}

TEST_F(DrawGameTest, TheLogoFadesInHoldsFadesOutAndHandsOverToTheTitle) {
    struct Case {
        int counter, alphaBefore, alpha;
    } cases[] = {
        {0, 0, 0},     {30, 0, 0},      {31, 0, 8},       {45, 8, 120},   {59, 0, 232}, {60, 232, 256},
        {159, 0, 256}, {160, 256, 240}, {189, 16, 8},     {190, 8, 8},    {220, 8, 8},
    };
    game().mode = MODE_LOGO;
    for (const Case& c : cases) {
        game().logoCounter = c.counter;
        game().logoAlpha = c.alphaBefore;
        Draw();
        EXPECT_EQ(game().logoAlpha, c.alpha) << c.counter;
        EXPECT_EQ(game().logoCounter, c.counter + 1) << c.counter;
        EXPECT_EQ(game().mode, MODE_LOGO) << c.counter;
        // Drawing the logo leaves blending switched off for whatever draws next.
        EXPECT_EQ(kit::BlendAlpha(), kit::kBlendOff);
    }
    // Full opacity in the middle.
    game().logoCounter = 100;
    Draw();
    EXPECT_TRUE(CellAt(CellColour(SHEET_LOGO, 0), 0, 0, 256, 256));
    // Past 220: the title, the counter starting again at 1.
    game().logoCounter = 221;
    game().logoAlpha = 8;
    Draw();
    EXPECT_EQ(game().mode, MODE_TITLE);
    EXPECT_EQ(game().logoAlpha, 0);
    EXPECT_EQ(game().logoCounter, 1);
    EXPECT_EQ(Pixel(128, 128), kBlack);
}

TEST_F(DrawGameTest, AKeyOnTheLogoGoesToTheTitleDrawingTheLogoInvisible) {
    game().mode = MODE_LOGO;
    game().logoCounter = 100;
    game().logoAlpha = 256;
    // Any key ends the logo at once, with the same resets as counter 221.
    Press({kit::DIK_Z});
    Draw();
    EXPECT_EQ(game().mode, MODE_TITLE);
    EXPECT_EQ(game().logoCounter, 1);
    EXPECT_EQ(game().logoAlpha, 0);
    EXPECT_EQ(Pixel(128, 128), kBlack);
    EXPECT_EQ(kit::BlendAlpha(), kit::kBlendOff);
}

TEST_F(DrawGameTest, PicturesThatFailedToLoadDrawNothing) {
    PlayScene();
    GameRecord& g = game();
    for (int* picture : {&g.picLogo, &g.picBack, &g.picBar, &g.picBoss, &g.picClear, &g.picEnding1, &g.picEnding2,
                         &g.picHero, &g.picItems, &g.picMapChip, &g.picMonsters, &g.picOpening, &g.picTitle,
                         &g.picFrame, &g.picTutorial}) {
        *picture = -1;
    }
    for (int mode : {MODE_PLAY, MODE_DEATH, MODE_STAGE_CLEAR, MODE_TITLE, MODE_GAME_OVER, MODE_ENDING, MODE_LOGO}) {
        g.mode = mode;
        g.sceneStep = 3;
        g.logoCounter = 100;
        Draw();
        // Sampling every fifth pixel in both directions is enough to catch any picture drawn over
        // the black.
        for (int y = 0; y < SCREEN_SIZE; y += 5)
            for (int x = 0; x < SCREEN_SIZE; x += 5) ASSERT_EQ(Pixel(x, y), kBlack) << "mode " << mode;
    }
}

TEST_F(DrawGameTest, ANewGameDrawsNothing) {
    game().mode = MODE_NEW_GAME;
    Draw();
    // Opposite corners stay black and no text is drawn.
    EXPECT_EQ(Pixel(0, 0), kBlack);
    EXPECT_EQ(Pixel(255, 255), kBlack);
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
