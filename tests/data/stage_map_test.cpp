// The generated stage maps: exact file size, and the rules that keep every
// stage playable with the fixed start positions: a closed stage with no void
// inside, bodies that start in the air and land on a floor in view of the
// 112 line, floors the player can walk on, and a goal reached from the left.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMapSize = 64;
constexpr int kHeaderBytes = 20;
constexpr int kFileBytes = kHeaderBytes + kMapSize * kMapSize;
constexpr int kClampY = 112;       // a push-up above this line takes the jump away
constexpr int kLowestFloorRow = 39;  // defeated enemies vanish below y 640
constexpr int kAir = 32;

struct Body {
    int x, y;
};

struct StageStart {
    Body player;
    Body weapon;
    std::vector<Body> enemies;
};

// The fixed start positions of each stage, in world pixels.
const std::array<StageStart, 7> kStarts = {{
    {{172, 360}, {176, 336}, {{350, 220}}},
    {{120, 220}, {136, 220}, {{300, 220}}},
    {{120, 220}, {136, 208}, {{150, 150}, {400, 400}, {450, 450}}},
    {{160, 220}, {176, 220}, {{160, 320}, {400, 320}, {200, 280}, {400, 280}}},
    {{140, 220}, {150, 220}, {{160, 320}, {400, 320}, {400, 100}, {200, 280}}},
    {{200, 480}, {216, 480}, {{160, 320}, {200, 220}, {200, 280}, {400, 280}}},
    {{120, 220}, {136, 220}, {{300, 220}, {400, 220}}},
}};

class StageMap {
public:
    explicit StageMap(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    int Tile(int col, int row) const {
        if (col < 0 || row < 0 || col >= kMapSize || row >= kMapSize) return 0;
        return bytes_[kHeaderBytes + kMapSize * row + col];
    }
    // Tile under a world pixel, dividing toward zero as the game does.
    int TileAt(int x, int y) const { return Tile(x / 16, y / 16); }

    // The game's lower-half probe: the first of four points on a solid tile
    // gives that tile; the void gives 0, "no contact".
    int LowerHalf(int x, int y) const {
        for (auto [px, py] : {std::pair{x, y + 8}, {x, y + 15}, {x + 15, y + 8}, {x + 15, y + 15}}) {
            const int t = TileAt(px, py);
            if (t < kAir) return t;
        }
        return 0;
    }

    bool BoxInAir(const Body& b) const {
        for (int y = b.y; y < b.y + 16; y += 15)
            for (int x = b.x; x < b.x + 16; x += 15)
                if (TileAt(x, y) < kAir) return false;
        return true;
    }

    // Where a body dropped straight down comes to rest (y), or -1 if it never lands.
    int RestY(const Body& b) const {
        for (int y = b.y; y < 16 * kMapSize; ++y)
            if (LowerHalf(b.x, y) != 0) return y - 1;
        return -1;
    }

private:
    const std::vector<uint8_t>& bytes_;
};

bool IsAir(int t) { return t >= kAir; }
bool IsPlank(int t) { return t == 16 || t == 17; }
bool IsGoal(int t) { return t == 14 || t == 30; }
bool IsFloor(int t) { return t != 0 && t < kAir; }

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string StagePath(int stage) {
    return (std::filesystem::path(GAME_DATA_DIR) / ("STAGE" + std::to_string(stage) + ".fmf")).string();
}

// The cells a standing player can reach from a start cell: walking, falling
// off ledges, and jumps of up to three rows (four onto a plank just above).
std::set<std::pair<int, int>> ReachableStands(const StageMap& m, int col, int row) {
    auto standing = [&](int c, int r) { return IsAir(m.Tile(c, r)) && IsFloor(m.Tile(c, r + 1)); };
    auto land = [&](int c, int r) {
        while (IsAir(m.Tile(c, r + 1)) && r < kMapSize) ++r;
        return std::pair{c, r};
    };
    std::set<std::pair<int, int>> seen;
    std::queue<std::pair<int, int>> todo;
    todo.push({col, row});
    while (!todo.empty()) {
        auto [c, r] = todo.front();
        todo.pop();
        if (!standing(c, r) || !seen.insert({c, r}).second) continue;
        for (int dc : {-1, 1})
            if (IsAir(m.Tile(c + dc, r))) todo.push(land(c + dc, r));
        for (int h = 1; h <= 4; ++h) {
            const int top = r - h;
            const int under = m.Tile(c, top + 1);
            if (h > 1 && !IsAir(under) && !IsPlank(under)) break;  // a head bump on a solid tile
            if (!IsAir(m.Tile(c, top)) && !IsPlank(m.Tile(c, top))) break;
            for (int dc = -3; dc <= 3; ++dc) {
                const int c2 = c + dc;
                if (h == 4 && (dc < -1 || dc > 1 || !IsPlank(m.Tile(c2, top + 1)))) continue;
                bool clear = true;
                for (int step = (dc > 0 ? 1 : -1), k = c; k != c2; k += step)
                    clear = clear && IsAir(m.Tile(k + step, top));
                if (clear && standing(c2, top)) todo.push({c2, top});
            }
        }
    }
    return seen;
}

class StageMapRules : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        bytes_ = ReadFile(StagePath(GetParam()));
        ASSERT_EQ(static_cast<int>(bytes_.size()), kFileBytes) << StagePath(GetParam());
    }
    std::vector<uint8_t> bytes_;
};

TEST_P(StageMapRules, TheStageIsClosedAndHasNoVoidInside) {
    const StageMap m(bytes_);
    const Body& p = kStarts[GetParam()].player;
    std::set<std::pair<int, int>> region;
    std::queue<std::pair<int, int>> todo;
    todo.push({p.x / 16, p.y / 16});
    while (!todo.empty()) {
        auto [c, r] = todo.front();
        todo.pop();
        if (!IsAir(m.Tile(c, r)) || !region.insert({c, r}).second) continue;
        ASSERT_TRUE(c > 0 && r > 0 && c < kMapSize - 1 && r < kMapSize - 1) << "open at " << c << "," << r;
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            ASSERT_NE(m.Tile(c + dc, r + dr), 0) << "void beside " << c << "," << r;
            todo.push({c + dc, r + dr});
        }
    }
    for (const Body& b : kStarts[GetParam()].enemies)
        EXPECT_TRUE(region.count({b.x / 16, b.y / 16})) << "enemy at " << b.x << "," << b.y << " is outside";
    for (auto [c, r] : region)
        if (IsFloor(m.Tile(c, r + 1))) {
            EXPECT_GE(16 * r, kClampY) << "floor above the 112 line at " << c;
        }
}

TEST_P(StageMapRules, EveryBodyStartsInTheAirAndLandsOnAFloorInPlay) {
    const StageMap m(bytes_);
    const StageStart& s = kStarts[GetParam()];
    std::vector<Body> bodies = {s.player, s.weapon};
    bodies.insert(bodies.end(), s.enemies.begin(), s.enemies.end());
    for (const Body& b : bodies) {
        SCOPED_TRACE(::testing::Message() << "body at " << b.x << "," << b.y);
        EXPECT_TRUE(m.BoxInAir(b));
        const int rest = m.RestY(b);
        EXPECT_GE(rest, kClampY);
        EXPECT_LE(rest, 16 * kLowestFloorRow - 16);
    }
}

TEST_P(StageMapRules, TheGoalStandsOnAFloorAndIsReachedFromTheLeft) {
    const StageMap m(bytes_);
    const Body& p = kStarts[GetParam()].player;
    const auto stands = ReachableStands(m, p.x / 16, m.RestY(p) / 16);
    int goals = 0;
    for (int r = 0; r < kMapSize; ++r) {
        for (int c = 0; c < kMapSize; ++c) {
            if (!IsGoal(m.Tile(c, r))) continue;
            ++goals;
            SCOPED_TRACE(::testing::Message() << "goal at " << c << "," << r);
            EXPECT_TRUE(IsFloor(m.Tile(c, r + 1)));
            EXPECT_TRUE(IsAir(m.Tile(c - 1, r)));
            EXPECT_TRUE(IsFloor(m.Tile(c - 1, r + 1)));
            EXPECT_TRUE(stands.count({c - 1, r})) << "the player cannot walk up to it";
        }
    }
    EXPECT_GE(goals, 1);
}

TEST_P(StageMapRules, ThePlayerCanReachTheWeaponAndEveryEnemy) {
    const StageMap m(bytes_);
    const StageStart& s = kStarts[GetParam()];
    const auto stands = ReachableStands(m, s.player.x / 16, m.RestY(s.player) / 16);
    std::vector<Body> targets = {s.weapon};
    targets.insert(targets.end(), s.enemies.begin(), s.enemies.end());
    for (const Body& b : targets) {
        const int row = m.RestY(b) / 16;
        const int col = b.x / 16;
        EXPECT_TRUE(stands.count({col, row}) || stands.count({col - 1, row}) || stands.count({col + 1, row}))
            << "nothing reaches the body starting at " << b.x << "," << b.y;
    }
}

INSTANTIATE_TEST_SUITE_P(AllStages, StageMapRules, ::testing::Range(0, 7));

TEST(StageMaps, TheLastStageHasTheGreatGateUnderItsMark) {
    const auto bytes = ReadFile(StagePath(6));
    ASSERT_EQ(static_cast<int>(bytes.size()), kFileBytes);
    EXPECT_EQ(StageMap(bytes).TileAt(432, 176), 30);
}

}  // namespace
