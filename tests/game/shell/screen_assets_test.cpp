// The screen assets: the menu, screen, font, pictures and maps loaded in their
// order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/record/game_record.h"
#include "game/shell/screen_assets.h"
#include "game/record/window_menu.h"
#include "platform/kit/fake/fake_kit.h"
#include "platform/kit/menu_bar.h"
#include "platform/kit/picture.h"
#include "tests/common/png_file.h"

namespace fs = std::filesystem;

namespace {

// Writes a w x 1 opaque grey picture.
void WritePng(const fs::path& path, int w) {
    // Four bytes per pixel (grey RGB, opaque alpha), so the picture's width is all that tells the
    // files apart.
    std::vector<uint8_t> pixels;
    for (int x = 0; x < w; ++x) pixels.insert(pixels.end(), {0x80, 0x80, 0x80, 0xFF});
    ASSERT_TRUE(WriteRgbaPng(path.string(), w, 1, pixels));
}

// LoadScreenAssets reads relative paths, so SetUp makes $HOME/game with its data folder the
// working folder; TearDown returns to the old folder and deletes the tree.
class ScreenAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::fake::Reset();
        gWindowScale = 1;
        root = fs::path(std::getenv("HOME")) / "game";
        fs::create_directories(root / "data");
        previous = fs::current_path();
        fs::current_path(root);
        game = std::make_unique<GameRecord>();
        InitGameRecord(*game);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
        kit::fake::Reset();
        gScreenGraph = -1;
    }
    fs::path root, previous;
    std::unique_ptr<GameRecord> game;
};

TEST_F(ScreenAssetsTest, MenuScreenFontPicturesAndMapsInTheirOrder) {
    // Every picture but the unused bar, each w pixels wide where w is its
    // place in the loading order, named in whatever case.
    const struct {
        // A pointer to member, so one loop can read the handle each picture was stored in.
        int GameRecord::*field;
        const char* file;
        // The picture's place in the loading order, and also its width; 4 is missing from the list
        // because no file is written for it.
        int order;
    } pictures[] = {
        {&GameRecord::picLogo, "c_zova_logo.png", 1},  {&GameRecord::picTutorial, "C_Tutorial.PNG", 2},
        {&GameRecord::picBack, "c_back1.png", 3},      {&GameRecord::picBoss, "C_BOSS.png", 5},
        {&GameRecord::picClear, "C_CLEAR.png", 6},     {&GameRecord::picEnding1, "C_ENDING1.png", 7},
        {&GameRecord::picEnding2, "c_ending2.png", 8}, {&GameRecord::picHero, "c_pelko.png", 9},
        {&GameRecord::picItems, "C_ITEMS.png", 10},    {&GameRecord::picMapChip, "c_map_chip.png", 11},
        {&GameRecord::picMonsters, "c_monsters.png", 12}, {&GameRecord::picOpening, "c_opening.png", 13},
        {&GameRecord::picTitle, "C_TITLE.png", 14},    {&GameRecord::picFrame, "c_waku.png", 15},
    };
    // Only these files exist, so any picture outside the list loads as missing.
    for (const auto& p : pictures) WritePng(root / "data" / p.file, p.order);
    {
        // A 22-byte stage map whose last two bytes, 9 and 8, are expected at maps[1][0][0] and
        // maps[1][1][0].
        FILE* map = std::fopen((root / "data" / "stage1.fmf").c_str(), "wb");
        const unsigned char bytes[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8};
        std::fwrite(bytes, 1, sizeof bytes, map);
        std::fclose(map);
    }

    LoadScreenAssets(*game);

    using kit::fake::Call;
    EXPECT_EQ(kit::fake::CallsNamed("SetMenu"), (std::vector<Call>{{"SetMenu", {}, "設定"}}));
    // Across items 1 to 8, the checked one is the scale SetUp put in gWindowScale.
    EXPECT_EQ(kit::CheckedMenuItem(CMD_SCALE_1, CMD_SCALE_8), CMD_SCALE_1);
    EXPECT_EQ(kit::fake::CallsNamed("SetFont"), (std::vector<Call>{{"SetFont", {12, 1}}}));

    const kit::Picture* screen = kit::FindPicture(gScreenGraph);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width, 256);
    EXPECT_EQ(screen->height, 256);
    EXPECT_FALSE(screen->hasAlpha);

    EXPECT_EQ(game->picBar, -1) << "a missing picture gives -1";
    // Handles must rise from the screen's handle in table order, showing that the screen came
    // first and each picture loaded in its turn.
    int previousHandle = gScreenGraph;
    for (const auto& p : pictures) {
        // A width equal to p.order proves that this file, and no other, landed in p.field.
        const kit::Picture* picture = kit::FindPicture(game.get()->*p.field);
        ASSERT_NE(picture, nullptr) << p.file;
        EXPECT_EQ(picture->width, p.order) << p.file << " went to its own field";
        EXPECT_GT(game.get()->*p.field, previousHandle) << p.file << " was loaded in its turn";
        previousHandle = game.get()->*p.field;
    }
    EXPECT_EQ(game->maps[1][0][0], 9);
    EXPECT_EQ(game->maps[1][1][0], 8);
    EXPECT_EQ(game->enemyTable[1][0][0], 300);
}

}  // namespace
