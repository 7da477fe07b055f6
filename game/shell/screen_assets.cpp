// LoadScreenAssets: the menu, the off-screen picture, the font, the fifteen
// pictures and the stage maps.
#include "game/shell/screen_assets.h"

#include "game/record/stage_maps.h"
#include "game/record/window_menu.h"
#include "platform/kit/picture.h"
#include "platform/kit/text.h"

// -1 until LoadScreenAssets makes the off-screen picture.
int gScreenGraph = -1;

namespace {

constexpr int kFontSize = 12;
constexpr int kFontThickness = 1;

struct PictureFile {
    // A member pointer, so one loop can store each loaded handle into its own GameRecord field.
    int GameRecord::*field;
    const char* path;
};

constexpr PictureFile kPictureFiles[] = {
    {&GameRecord::picBack, "./DATA/C_BACK1.png"},
    {&GameRecord::picBar, "./DATA/C_BAR.png"},
    {&GameRecord::picBoss, "./DATA/C_BOSS.png"},
    {&GameRecord::picClear, "./DATA/C_CLEAR.png"},
    {&GameRecord::picEnding1, "./DATA/c_ending1.png"},
    {&GameRecord::picEnding2, "./DATA/c_ending2.png"},
    {&GameRecord::picHero, "./DATA/C_PELKO.png"},
    {&GameRecord::picItems, "./DATA/C_ITEMS.png"},
    {&GameRecord::picMapChip, "./DATA/c_map_chip.png"},
    {&GameRecord::picMonsters, "./DATA/c_monsters.png"},
    {&GameRecord::picOpening, "./DATA/c_opening.png"},
    {&GameRecord::picTitle, "./DATA/C_TITLE.png"},
    {&GameRecord::picFrame, "./DATA/C_WAKU.png"},
};

}  // namespace

void LoadScreenAssets(GameRecord& game) {
    AttachSettingsMenu();
    // Fixed at 256 x 256 whatever the window scale; the main loop enlarges it only when
    // presenting.
    gScreenGraph = kit::MakeScreen(SCREEN_SIZE, SCREEN_SIZE, false);
    kit::SetFont(kFontSize, kFontThickness);
    game.picLogo = kit::LoadPicture("./DATA/C_ZOVA_LOGO.png");
    game.picTutorial = kit::LoadPicture("./DATA/C_TUTORIAL.png");
    // A file that fails to load leaves -1 in its field, as the record's picture fields expect.
    for (const PictureFile& file : kPictureFiles) game.*file.field = kit::LoadPicture(file.path);
    // Maps come last; LoadStageMaps also fills enemyTable from the placement lists that
    // InitGameRecord has set.
    LoadStageMaps(game);
}
