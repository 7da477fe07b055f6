// The test pictures: a flat colour of its own for every cell.
#include "tests/game/drawing/test_pictures.h"

#include "platform/kit/picture.h"

namespace {

// A picture of cols x rows cells of w x h, each in its colour inside a
// transparent one-pixel frame.
int MakeSheet(int sheet, int w, int h, int cols, int rows) {
    const int handle = kit::MakeScreen(w * cols, h * rows, true);
    kit::Picture& picture = *kit::FindPicture(handle);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int cx = x % w, cy = y % h;
            const bool frame = cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1;
            picture.at(x, y) = frame ? 0u : CellColour(sheet, (y / h) * cols + x / w);
        }
    }
    return handle;
}

}  // namespace

uint32_t CellColour(int sheet, int n) {
    // Red and blue tell the sheets apart; green, stepped by an odd number,
    // tells up to 256 cells of a sheet apart.
    static const uint8_t kRedBlue[][2] = {
        {240, 200}, {255, 255}, {30, 90},  {200, 40},  {250, 20},  {60, 160}, {120, 220},
        {255, 0},   {40, 40},   {110, 70}, {180, 120}, {20, 200}, {220, 150}, {150, 255},
    };
    const uint32_t r = kRedBlue[sheet][0], b = kRedBlue[sheet][1];
    const uint32_t g = uint32_t(90 + 37 * n) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

uint32_t ItemColour(int x, int y) { return CellColour(SHEET_ITEMS, (y / 16) * 3 + x / 16); }

void MakeTestPictures(GameRecord& game) {
    game.picLogo = MakeSheet(SHEET_LOGO, 256, 256, 1, 1);
    game.picTutorial = kit::MakeScreen(256, 256, true);
    kit::Picture& tutorial = *kit::FindPicture(game.picTutorial);
    kit::FillPicture(tutorial, 0);
    for (int y = 200; y < 210; ++y)
        for (int x = 200; x < 220; ++x) tutorial.at(x, y) = CellColour(SHEET_TUTORIAL, 0);
    game.picBack = kit::MakeScreen(256, 256, true);
    kit::FillPicture(*kit::FindPicture(game.picBack), CellColour(SHEET_BACK, 0) & 0x00FFFFFFu);
    game.picBar = kit::MakeScreen(16, 16, true);
    game.picBoss = MakeSheet(SHEET_BOSS, 48, 64, 6, 1);
    game.picClear = MakeSheet(SHEET_CLEAR, 41, 16, 1, 2);
    game.picEnding1 = MakeSheet(SHEET_ENDING1, 128, 128, 4, 3);
    game.picEnding2 = MakeSheet(SHEET_ENDING2, 256, 256, 1, 1);
    game.picHero = MakeSheet(SHEET_HERO, 32, 32, 6, 2);
    game.picItems = MakeSheet(SHEET_ITEMS, 16, 16, 3, 5);
    game.picMapChip = MakeSheet(SHEET_MAP_CHIP, 16, 16, 16, 16);
    game.picMonsters = MakeSheet(SHEET_MONSTERS, 32, 32, 6, 3);
    game.picOpening = MakeSheet(SHEET_OPENING, 128, 128, 4, 2);
    game.picTitle = MakeSheet(SHEET_TITLE, 256, 256, 1, 1);
    game.picFrame = MakeSheet(SHEET_FRAME, 240, 32, 1, 1);
}
