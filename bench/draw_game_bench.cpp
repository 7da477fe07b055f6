// Drawing one frame of the play view into the 256 x 256 off-screen picture:
// the background, every tile in view (the loop visits all 64 x 64), enemies,
// items, the player, the weapon and the hit points, on the fake kit's
// compositor.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/drawing/draw_game.h"
#include "platform/kit/picture.h"

namespace {

int Sheet(int w, int h) {
    const int handle = kit::MakeScreen(w, h, true);
    kit::Picture& picture = *kit::FindPicture(handle);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.at(x, y) = (x + y) % 3 == 0 ? 0u : 0xFF336699u + uint32_t(x * 7 + y);
    return handle;
}

void BM_DrawPlayView(benchmark::State& state) {
    auto game = std::make_unique<GameRecord>();
    InitGameRecord(*game);
    uint8_t keys[256] = {};
    game->keys = keys;
    game->mode = MODE_PLAY;
    game->stage = 1;
    for (int column = 0; column < kMapTiles; ++column)
        for (int row = 0; row < kMapTiles; ++row) game->maps[1][column][row] = uint8_t(1 + (column + row) % 200);
    game->picBack = Sheet(256, 256);
    game->picMapChip = Sheet(256, 256);
    game->picMonsters = Sheet(192, 96);
    game->picHero = Sheet(192, 64);
    game->picItems = Sheet(48, 80);
    game->picFrame = Sheet(240, 32);
    game->cameraX = 300;
    game->cameraY = 200;
    game->playerX = 400;
    game->playerY = 320;
    game->hp = 14;
    for (int k = 0; k < game->enemyCount[1]; ++k) {
        game->enemyX[k] = 350 + 20 * k;
        game->enemyY[k] = 320;
    }
    game->itemState[0] = 1;
    game->itemX[0] = 380;
    game->itemY[0] = 320;
    const int screen = kit::MakeScreen(256, 256, false);
    kit::SetDrawTarget(screen);
    for (auto _ : state) {
        kit::ClearDrawTarget();
        DrawGame(*game);
        benchmark::DoNotOptimize(kit::FindPicture(screen)->pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
    kit::DeleteAllPictures();
}
BENCHMARK(BM_DrawPlayView);

}  // namespace

BENCHMARK_MAIN();
