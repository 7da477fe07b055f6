// The stage maps: "./DATA/STAGE%d.fmf" for stages 0 to 6, each a 20-byte
// header (not interpreted) and then 64 rows of 64 one-byte tiles, row by row
// from the top; the byte at 20 + 64 * row + column is tile (column, row).
// Bytes after those are not read.
#pragma once

#include <string>

#include "game/record/game_record.h"

// Reads the seven stage maps into game.maps, then fills game.enemyTable from
// the placement lists.
void LoadStageMaps(GameRecord& game);

// Reads the map file path names (looked up without regard to case) into
// stage's map. A missing file changes nothing; a short one leaves the tiles it
// lacks as they were.
void ReadStageMap(const std::string& path, GameRecord& game, int stage);
