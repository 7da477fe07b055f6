// Reads arbitrary bytes as a stage map file into every stage, then plays each
// stage on it as the main loop steps and draws the game: the player, the
// weapon, the items and the enemies meet its tiles through the tile probes,
// and the drawing walks them. The tiles read must be the file's bytes and the
// rest of each map as it was; every frame must come back.
//
// The game never reads the bytes after the 64 x 64 tiles: they hold the keys
// held, one byte for every kFramesPerKeyByte frames, cycled (bit 0 right, 1
// left, 2 jump, 3 throw). A file without them walks right, jumping, throwing
// and stepping back now and then.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/fuzz_home.h"
#include "game/drawing/draw_game.h"
#include "game/record/game_record.h"
#include "game/record/stage_maps.h"
#include "game/play/stage_start.h"
#include "game/shell/update_game.h"
#include "music/playing/sequencer.h"
#include "platform/kit/dik_keys.h"
#include "platform/kit/fake/fake_kit.h"

// The game plays no music here.
int PlaySong(int) { return 0; }
void StopAllMusic() {}

namespace {

constexpr size_t kHeaderBytes = 20;
constexpr size_t kMapBytes = kHeaderBytes + kMapTiles * kMapTiles;
constexpr int kFramesPerStage = 128;  // 64 logic steps: 16 tiles of walking
constexpr int kFramesPerKeyByte = 8;
constexpr uint8_t kRight = 1, kLeft = 2, kJump = 4, kThrow = 8;
constexpr uint8_t kDefaultKeys[] = {kRight | kJump, kRight, kRight, kRight | kThrow, kRight, kRight | kJump, kLeft, kRight};

std::string gMapPath;
std::unique_ptr<GameRecord> gRecord;
uint8_t gKeys[256];

// A tile no map file holds at its place, so that a tile written without being
// read shows.
uint8_t untouched(int stage, int column, int row) {
    return static_cast<uint8_t>(0x80 | (stage * 7 + column * 3 + row * 5));
}

void checkMaps(const GameRecord& game, const uint8_t* data, size_t size) {
    for (int s = 0; s < STAGE_COUNT; ++s)
        for (int c = 0; c < MAP_STRIDE; ++c)
            for (int r = 0; r < MAP_STRIDE; ++r) {
                const size_t at = kHeaderBytes + static_cast<size_t>(kMapTiles * r + c);
                const int expected = c >= kMapTiles || r >= kMapTiles ? 0 : at < size ? data[at] : untouched(s, c, r);
                if (game.maps[s][c][r] != expected) std::abort();
            }
}

void holdKeys(uint8_t held) {
    std::memset(gKeys, 0, sizeof gKeys);
    gKeys[kit::DIK_RIGHT] = (held & kRight) != 0;
    gKeys[kit::DIK_LEFT] = (held & kLeft) != 0;
    gKeys[kit::DIK_Z] = (held & kJump) != 0;
    gKeys[kit::DIK_X] = (held & kThrow) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gMapPath = MakeFuzzHome() + "/STAGE.fmf";
    gRecord = std::make_unique<GameRecord>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gMapPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    GameRecord& game = *gRecord;
    InitGameRecord(game);
    gLogicPhase = 0;
    kit::fake::Reset();
    for (int s = 0; s < STAGE_COUNT; ++s)
        for (int c = 0; c < kMapTiles; ++c)
            for (int r = 0; r < kMapTiles; ++r) game.maps[s][c][r] = untouched(s, c, r);
    for (int s = 0; s < STAGE_COUNT; ++s) ReadStageMap(gMapPath, game, s);
    checkMaps(game, data, size);

    const uint8_t* keys = size > kMapBytes ? data + kMapBytes : kDefaultKeys;
    const size_t keyCount = size > kMapBytes ? size - kMapBytes : sizeof kDefaultKeys;
    game.keys = gKeys;
    for (int s = 0; s < STAGE_COUNT; ++s) {
        game.stage = s;
        game.hp = HP_MAX;
        game.dead = false;
        StartStage(game);
        game.mode = MODE_PLAY;
        for (int f = 0; f < kFramesPerStage; ++f) {
            holdKeys(keys[static_cast<size_t>(f / kFramesPerKeyByte) % keyCount]);
            UpdateGame(game);
            DrawGame(game);
        }
        kit::fake::ClearCalls();
    }
    return 0;
}
