// Reading the seven stage maps into the record.
#include "game/record/stage_maps.h"

#include <cstdio>

#include "platform/kit/resolve_path.h"

namespace {

// The 20 header bytes are skipped; only the tile bytes after them reach the map.
constexpr int kMapHeaderBytes = 20;

}  // namespace

void ReadStageMap(const std::string& path, GameRecord& game, int stage) {
    FILE* file = std::fopen(kit::ResolvePath(path).c_str(), "rb");
    if (!file) return;
    unsigned char bytes[kMapHeaderBytes + kMapTiles * kMapTiles];
    const size_t read = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // A short file fills only the tiles it holds; the rest keep their values.
    for (size_t at = kMapHeaderBytes; at < read; ++at) {
        const size_t tile = at - kMapHeaderBytes;
        // Tiles are stored row by row, so tile 130 goes to column 130 % 64 = 2, row 130 / 64 = 2.
        game.maps[stage][tile % kMapTiles][tile / kMapTiles] = bytes[at];
    }
}

void LoadStageMaps(GameRecord& game) {
    for (int s = 0; s < STAGE_COUNT; ++s) {
        char path[32];
        std::snprintf(path, sizeof path, "./DATA/STAGE%d.fmf", s);
        ReadStageMap(path, game, s);
    }
    // Copies only each stage's first enemyCount[s] rows and six fields; every other entry of
    // enemyTable keeps its value.
    for (int s = 0; s < STAGE_COUNT; ++s)
        for (int k = 0; k < game.enemyCount[s]; ++k)
            for (int f = 0; f < kPlacementFields; ++f) game.enemyTable[s][k][f] = game.enemyPlacements[s][k][f];
}
