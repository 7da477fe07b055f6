// DrawGame: the play view (tiles, enemies, items, player, weapon, hit points,
// stage clear), the opening, game over, the ending and the logo's fade.
#include "game/drawing/draw_game.h"

#include "game/play/enemies.h"
#include "game/scenes/ending_scene.h"
#include "game/play/items.h"
#include "game/scenes/opening_scene.h"
#include "game/scenes/scene_step.h"
#include "platform/kit/picture.h"
#include "platform/kit/text.h"

namespace {

// Text colour, 0xRRGGBB; kBlack is drawn one pixel below kWhite so the stage-one text gets a
// shadow.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The last stage is the boss stage: it draws enemies from picBoss and shows the stage mark.
constexpr int kBossStage = STAGE_COUNT - 1;
// Counted in drawn frames through tutorialCounter, and only while stage 0 is in MODE_PLAY.
constexpr int kTutorialFrames = 270;

// A cell of a picture, by its top-left corner.
struct Cell {
    int x, y;
};

// The item sheet's 16 x 16 cells.
constexpr Cell kHitPointCell = {0, 0};
// Indexed directly by the slot number, so the slots from ITEM_HEAL to ITEM_SPECIAL must be the
// kItemSlots indices in this order.
constexpr Cell kItemCells[kItemSlots] = {{16, 0}, {32, 0}, {0, 16}};  // by ItemSlot
constexpr Cell kSparkCell = {16, 16};
constexpr Cell kBossStageMarkCell = {32, 16};
constexpr Cell kWeaponCells[3] = {{0, 32}, {0, 48}, {0, 64}};  // by WeaponState
constexpr Cell kTrailNewerCell = {16, 48};
constexpr Cell kTrailOlderCell = {32, 48};
// A fixed world position, so the mark scrolls with the map like the tiles do.
constexpr int kBossStageMarkX = 432, kBossStageMarkY = 176;

// Story pictures: 128 x 128 cells drawn at (64, 64).
constexpr int kStorySize = 128;
constexpr int kStoryX = 64, kStoryY = 64;
constexpr Cell kGameOverCell = {0, 0};
// A negative x marks an opening step that has no picture; DrawOpening tests x >= 0 and then draws
// only the text.
constexpr Cell kNoPicture = {-1, -1};
constexpr Cell kOpeningCells[OPENING_TITLE_STEP] = {
    kNoPicture, {128, 0}, {0, 128}, {128, 128}, {256, 0}, kNoPicture, {384, 0}, {256, 128}, {384, 128},
};

// Stage-clear banner: two 41 x 16 halves closing in from above and below.
constexpr int kBannerWidth = 41, kBannerHalf = 16, kBannerX = 110;

// Cell n of a sheet of w x h cells, perRow to a row, drawn at (x, y).
void DrawCell(int picture, int n, int w, int h, int perRow, int x, int y) {
    // Cells are read row by row. For example, n = 7 with 32 x 32 cells and 6 to a row reads source
    // (32, 32).
    kit::DrawPictureRect(x, y, (n % perRow) * w, (n / perRow) * h, w, h, picture, true);
}

void DrawItemCell(const GameRecord& game, Cell cell, int x, int y) {
    kit::DrawPictureRect(x, y, cell.x, cell.y, 16, 16, game.picItems, true);
}

void DrawTiles(const GameRecord& game) {
    for (int row = 0; row < kMapTiles; ++row) {
        for (int column = 0; column < kMapTiles; ++column) {
            // Maps are indexed column first, then row, as TileAt also does.
            const int tile = game.maps[game.stage][column][row];
            const int sx = TILE_SIZE * column - game.cameraX;
            const int sy = TILE_SIZE * row - game.cameraY;
            // Void tiles are skipped, and so is any tile lying one tile or more outside the view.
            if (tile == 0 || sx <= -TILE_SIZE || sx >= game.viewWidth + TILE_SIZE || sy <= -TILE_SIZE ||
                sy >= game.viewHeight + TILE_SIZE) {
                continue;
            }
            // The tile value is the cell number on a 16-wide sheet. Tile 35, for example, is cell
            // column 3, row 2.
            DrawCell(game.picMapChip, tile, TILE_SIZE, TILE_SIZE, 16, sx, sy);
        }
    }
}

void DrawEnemies(const GameRecord& game) {
    for (int k = 0; k < game.enemyCount[game.stage]; ++k) {
        if (game.enemyState[k] == ENEMY_GONE) continue;
        const bool alive = game.enemyState[k] == ENEMY_ALIVE;
        // The 8-pixel shift centres a 32-wide picture on the 16-wide body. The same shift is used
        // for the boss.
        const int x = game.enemyX[k] - game.cameraX - 8;
        const int y = game.enemyY[k] - game.cameraY;
        if (game.stage == kBossStage) {
            // An alive boss uses cell kind + 2 * direction and a defeated one uses kind + 4. Both
            // come from 48 x 64 cells, six to a row.
            const int cell = alive ? game.enemyKind[k] + 2 * game.enemyDir[k] : game.enemyKind[k] + 4;
            // Alive bosses are raised 48 pixels so their feet meet the body; defeated ones are
            // raised 16.
            DrawCell(game.picBoss, cell, 48, 64, 6, x, alive ? y - 48 : y - 16);
        } else {
            // Each kind takes six cells: walk toggle, then direction times 2, and +4 when
            // defeated. For kind 1, toggle 1 and direction 1, the cell is 9.
            const int row = game.enemyWalkToggle[k] + 6 * game.enemyKind[k];
            DrawCell(game.picMonsters, alive ? row + 2 * game.enemyDir[k] : row + 4, 32, 32, 6, x, y - 16);
        }
    }
}

void DrawItemsAndSparks(const GameRecord& game) {
    for (int slot = ITEM_HEAL; slot <= ITEM_SPECIAL; ++slot) {
        // An item in its ITEM_HIDDEN phase is skipped, which is what makes it blink.
        if (game.itemState[slot] != ITEM_SHOWN) continue;
        DrawItemCell(game, kItemCells[slot], game.itemX[slot] - game.cameraX - 8, game.itemY[slot] - game.cameraY);
    }
    // Sparks are shown while flash is above zero; picking up the special item sets flash.
    if (game.flash > 0) {
        for (int i = 0; i < kSparkCount; ++i) {
            DrawItemCell(game, kSparkCell, game.sparkX[i] - game.cameraX - 8, game.sparkY[i] - game.cameraY);
        }
    }
    if (game.stage == kBossStage) {
        DrawItemCell(game, kBossStageMarkCell, kBossStageMarkX - game.cameraX, kBossStageMarkY - game.cameraY);
    }
}

// After a hit the player shows for 2 frames and hides for 2 while the
// invulnerability counts down.
void DrawPlayer(GameRecord& game) {
    int cell;
    if (game.mode == MODE_DEATH) {
        // TouchPlayer stored 256 + walkFrame + facing, so this gives back the pose the player had
        // when the last hit point was lost.
        cell = game.deathFrame - 256;
    } else if (game.throwCooldown == 0) {
        cell = game.facing + game.walkFrame;
    } else {
        // This is the throwing pose, shown while the cool-down runs. Facing 2 gives cell 5.
        cell = game.facing / 2 + 4;
    }
    if (game.invulnerability > 0) {
        // The count drops once per drawn frame, including frames where the player is hidden. From
        // 60 it draws at 59 and 58, hides at 57 and 56, and so on.
        game.invulnerability -= 1;
        const int phase = game.invulnerability % 4;
        if (phase != 2 && phase != 3) return;
    }
    DrawCell(game.picHero, cell, 32, 32, 6, game.playerX - game.cameraX - 8, game.playerY - game.cameraY - 16);
}

void DrawWeapon(const GameRecord& game) {
    if (game.weaponState == WEAPON_FLYING) {
        // The older trail point is drawn first so the newer one lies over it. The trail shows only
        // in flight.
        DrawItemCell(game, kTrailOlderCell, game.weaponX[2] - game.cameraX, game.weaponY[2] - game.cameraY);
        DrawItemCell(game, kTrailNewerCell, game.weaponX[1] - game.cameraX, game.weaponY[1] - game.cameraY);
    }
    // The range check keeps the index inside the three cells of kWeaponCells.
    if (game.weaponState >= WEAPON_HELD && game.weaponState <= WEAPON_LOOSE) {
        DrawItemCell(game, kWeaponCells[game.weaponState], game.weaponX[0] - game.cameraX,
                     game.weaponY[0] - game.cameraY);
    }
}

void DrawHitPoints(const GameRecord& game) {
    kit::DrawPicture(8, 0, game.picFrame, true);
    // One heart per hit point, 16 pixels apart from x = 16. For example, 3 hit points give x = 16,
    // 32 and 48.
    for (int i = 0; i < game.hp; ++i) DrawItemCell(game, kHitPointCell, 16 + 16 * i, 8);
}

void DrawStageClear(const GameRecord& game) {
    // Stage 0 shows two lines of text instead of the banner.
    if (game.stage == 0) {
        kit::DrawText(48, 105, "む、この中に", kBlack);
        kit::DrawText(48, 129, "あるに違いない！", kBlack);
        kit::DrawText(48, 104, "む、この中に", kWhite);
        kit::DrawText(48, 128, "あるに違いない！", kWhite);
        return;
    }
    // The upper half's bottom edge is at bannerOffset and the lower half's top edge is at 272 -
    // bannerOffset, so the halves meet when bannerOffset reaches 136.
    kit::DrawPictureRect(kBannerX, game.bannerOffset - kBannerHalf, 0, 0, kBannerWidth, kBannerHalf, game.picClear,
                         true);
    kit::DrawPictureRect(kBannerX, 272 - game.bannerOffset, 0, kBannerHalf, kBannerWidth, kBannerHalf,
                         game.picClear, true);
}

void DrawPlayView(GameRecord& game) {
    // Drawn back to front: background, tiles, enemies, items, player, weapon, hit points, then the
    // overlays.
    kit::DrawPicture(0, 0, game.picBack, false);
    DrawTiles(game);
    DrawEnemies(game);
    DrawItemsAndSparks(game);
    DrawPlayer(game);
    // The weapon is not drawn during the death animation.
    if (game.mode != MODE_DEATH) DrawWeapon(game);
    DrawHitPoints(game);
    if (game.stage == 0 && game.mode == MODE_PLAY && game.tutorialCounter < kTutorialFrames) {
        // The tutorial overlay is shown for the first 270 drawn frames of stage 0's play, and it
        // is not shown again until StartStage resets the counter.
        game.tutorialCounter += 1;
        kit::DrawPicture(0, 0, game.picTutorial, true);
    }
    if (game.mode == MODE_STAGE_CLEAR) DrawStageClear(game);
}

void DrawStoryCell(int picture, Cell cell) {
    kit::DrawPictureRect(kStoryX, kStoryY, cell.x, cell.y, kStorySize, kStorySize, picture, true);
}

void DrawOpening(const GameRecord& game) {
    const int step = game.sceneStep;
    if (step == OPENING_TITLE_STEP) {
        kit::DrawPicture(0, 0, game.picTitle, true);
    } else if (step >= 0 && step < OPENING_TITLE_STEP && kOpeningCells[step].x >= 0) {
        DrawStoryCell(game.picOpening, kOpeningCells[step]);
    }
    kit::DrawText(80, 192, game.textLine1, kWhite);
}

void DrawEnding(const GameRecord& game) {
    const int step = game.sceneStep;
    if (step >= 1 && step < ENDING_LAST_STEP) {
        // Ending steps 1 up to ENDING_LAST_STEP - 1 read cell step - 1 from a four-wide sheet.
        // Step 6, for example, reads source (128, 128).
        DrawCell(game.picEnding1, step - 1, kStorySize, kStorySize, 4, kStoryX, kStoryY);
    } else if (step == ENDING_LAST_STEP) {
        // The last ending step shows a full-screen picture instead of a story cell.
        kit::DrawPicture(0, 0, game.picEnding2, true);
    }
    kit::DrawText(80, 192, game.textLine2, kWhite);
    kit::DrawText(80, 208, game.textLine3, kWhite);
}

// The logo fades in over frames 31 .. 59, stays, fades out over 160 .. 189
// and hands over to the title after frame 220; any key skips it.
void DrawLogo(GameRecord& game) {
    int v;
    // A key press skips to the title and resets the counter, so the next logo run starts again
    // from frame 1.
    if (AnyKeyDown(game)) {
        game.mode = MODE_TITLE;
        game.logoCounter = 0;
        game.logoAlpha = 0;
        v = 0;
    } else {
        v = game.logoCounter;
        if (v >= 31 && v <= 59) {
            // The logo fades in from alpha 8 at frame 31 to 232 at frame 59.
            game.logoAlpha = 8 * v - 240;
        } else if (v >= 60 && v <= 159) {
            game.logoAlpha = kit::kBlendOff;
        } else if (v >= 160 && v <= 189) {
            // The logo fades out from 240 at frame 160 to 8 at frame 189. From 190 to 220 it keeps
            // the last alpha, 8.
            game.logoAlpha = (190 - v) * 8;
        } else if (v > 220) {
            game.mode = MODE_TITLE;
            v = 0;
            game.logoAlpha = 0;
        }
    }
    // The counter advances once per drawn frame, so the logo's timing follows the display rate.
    game.logoCounter = v + 1;
    kit::SetBlendAlpha(game.logoAlpha);
    kit::DrawPicture(0, 0, game.picLogo, true);
    // Blending is reset so later drawing is not faded.
    kit::SetBlendAlpha(kit::kBlendOff);
}

}  // namespace

void DrawGame(GameRecord& game) {
    switch (game.mode) {
    case MODE_PLAY:
    case MODE_DEATH:
    case MODE_STAGE_CLEAR: DrawPlayView(game); break;
    case MODE_TITLE: DrawOpening(game); break;
    // Game over reuses the opening sheet's (0, 0) story cell.
    case MODE_GAME_OVER: DrawStoryCell(game.picOpening, kGameOverCell); break;
    case MODE_ENDING: DrawEnding(game); break;
    case MODE_LOGO: DrawLogo(game); break;
    // Any mode not listed here draws nothing.
    default: break;
    }
}
