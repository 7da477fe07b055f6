// The tile under a point, and the probes of a body's upper left and lower half.
#include "game/play/tile_probe.h"

int TileAt(const GameRecord& game, int x, int y) {
    const int column = x / TILE_SIZE;
    const int row = y / TILE_SIZE;
    if (column < 0 || column >= kMapTiles || row < 0 || row >= kMapTiles) return TILE_VOID;
    return game.maps[game.stage][column][row];
}

int ProbeTileUpperLeft(const GameRecord& game, int x, int y) {
    return TileAt(game, x, y) < TILE_SCENERY || TileAt(game, x, y + 7) < TILE_SCENERY ? 1 : 0;
}

int ProbeTileLowerHalf(const GameRecord& game, int x, int y) {
    const int points[4][2] = {{x, y + 8}, {x, y + 15}, {x + 15, y + 8}, {x + 15, y + 15}};
    for (const auto& p : points) {
        const int tile = TileAt(game, p[0], p[1]);
        if (tile < TILE_SCENERY) return tile;
    }
    return 0;
}
