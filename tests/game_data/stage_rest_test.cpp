// The generated stage maps under the real play logic: loaded from the game
// folder as the game loads them, each stage started and left alone for 200
// logic steps. No body (the player, the weapon, an enemy) may fall for ever,
// leave the stage or be held up by the 112 line: over the last steps each one
// stays inside the stage below that line and is seen standing on a floor.
// Enemies walk on and a weapon left lying keeps bouncing a little (a landing
// turns its fall into a rise), so standing is looked for at any of those steps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "game/play/enemies.h"
#include "game/record/game_record.h"
#include "game/record/stage_maps.h"
#include "game/play/stage_start.h"
#include "game/shell/update_game.h"
#include "platform/kit/fake/fake_kit.h"

namespace {

constexpr int kLogicSteps = 200;
constexpr int kSettleSteps = 40;  // the last steps, over which no body may move up or down
constexpr int kClampY = 112;
constexpr int kMapPixels = 64 * TILE_SIZE;

struct Body {
    std::string name;
    int x, y;
};

class StageRest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        kit::fake::Reset();
        game_ = std::make_unique<GameRecord>();
        InitGameRecord(*game_);
        std::memset(keys_, 0, sizeof keys_);
        game_->keys = keys_;
        gLogicPhase = 0;
        // The game reads "./DATA/STAGE%d.fmf" from its own folder.
        const std::string gameFolder = std::filesystem::path(GAME_DATA_DIR).parent_path().string();
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(gameFolder.c_str()), 0);
        LoadStageMaps(*game_);
        ASSERT_EQ(chdir(previous), 0);
    }
    void TearDown() override { kit::fake::Reset(); }

    // The bodies that move on their own; a weapon in hand goes where the player goes.
    std::vector<Body> Bodies() const {
        const GameRecord& g = *game_;
        std::vector<Body> bodies = {{"player", g.playerX, g.playerY}};
        if (g.weaponState != WEAPON_HELD) bodies.push_back({"weapon", g.weaponX[0], g.weaponY[0]});
        for (int k = 0; k < g.enemyCount[g.stage]; ++k)
            bodies.push_back({"enemy " + std::to_string(k), g.enemyX[k], g.enemyY[k]});
        return bodies;
    }

    // One logic step: the play logic runs on every second frame.
    void Step() {
        UpdateGame(*game_);
        UpdateGame(*game_);
    }

    int Tile(int x, int y) const {
        if (x < 0 || y < 0 || x >= kMapPixels || y >= kMapPixels) return 0;
        return game_->maps[game_->stage][x / TILE_SIZE][y / TILE_SIZE];
    }

    bool StandsOnAFloor(const Body& b) const {
        if ((b.y + 16) % TILE_SIZE != 0) return false;
        for (int x : {b.x, b.x + 15}) {
            const int t = Tile(x, b.y + 16);
            if (t != 0 && t < 32) return true;
        }
        return false;
    }

    std::unique_ptr<GameRecord> game_;
    uint8_t keys_[256];
};

TEST_P(StageRest, EveryBodyComesToRestOnAFloorBelowTheClampLine) {
    GameRecord& g = *game_;
    g.stage = GetParam();
    g.hp = HP_MAX;
    g.mode = MODE_PLAY;
    StartStage(g);
    for (int step = 0; step < kLogicSteps - kSettleSteps; ++step) Step();
    std::map<std::string, bool> stood;
    for (int step = 0; step < kSettleSteps; ++step) {
        Step();
        for (const Body& b : Bodies()) {
            SCOPED_TRACE(::testing::Message() << b.name << " at " << b.x << "," << b.y);
            ASSERT_GT(b.y, kClampY);
            ASSERT_TRUE(b.x >= TILE_SIZE && b.x + 15 < kMapPixels - TILE_SIZE);
            ASSERT_LT(b.y + 15, kMapPixels - TILE_SIZE);
            stood[b.name] = stood[b.name] || StandsOnAFloor(b);
        }
    }
    EXPECT_EQ(g.mode, MODE_PLAY);
    for (int k = 0; k < g.enemyCount[g.stage]; ++k) EXPECT_EQ(g.enemyState[k], ENEMY_ALIVE) << "enemy " << k;
    for (const Body& b : Bodies()) EXPECT_TRUE(stood[b.name]) << b.name << " never stands on a floor";
}

INSTANTIATE_TEST_SUITE_P(AllStages, StageRest, ::testing::Range(0, STAGE_COUNT));

}  // namespace
