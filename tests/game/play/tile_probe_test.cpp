// Tile probes and the landing resolution, on small maps drawn as text.
#include <gtest/gtest.h>

#include "game/play/landing.h"
#include "game/play/tile_probe.h"
#include "tests/game/play/play_fixture.h"

namespace {

// Adds nothing to PlayFixture. PaintMap and SetTile write tiles of the current stage's map through
// it.
class TileProbeTest : public PlayFixture {};

// Tiles are 16 pixels square and the map is 64 by 64. Dividing toward zero puts x -1 to -15 in
// column 0, so -16 is the first coordinate outside. Column 100 lies inside the stored array but
// must still read 0.
TEST_F(TileProbeTest, TileLookupDividesTowardsZeroAndReadsVoidOutsideTheMap) {
    // The cases fix the painted tile numbers: '#' 1, '=' 16, '~' 17, 'G' 14, 'g' 30 and '.' 32.
    PaintMap({
        "#=~",
        "Gg.",
    });
    // The last in-map tile is given 5, so the corner case tells a real read from the 0 returned
    // outside.
    SetTile(63, 63, 5);
    struct Case {
        const char* what;
        int x, y, tile;
    } cases[] = {
        {"column 0 row 0", 0, 0, 1},
        {"last pixel of column 0", 15, 15, 1},
        {"column 1", 16, 0, 16},
        {"column 2", 47, 15, 17},
        {"row 1", 0, 16, 14},
        {"row 1 column 1", 31, 31, 30},
        {"scenery", 40, 20, 32},
        {"x -1 still reads column 0", -1, 0, 1},
        {"x -15 still reads column 0", -15, 3, 1},
        {"y -15 still reads row 0", 20, -15, 16},
        {"x -16 is outside", -16, 0, 0},
        {"y -16 is outside", 0, -16, 0},
        {"last tile of the map", 63 * 16 + 15, 63 * 16 + 15, 5},
        {"column 64 is outside", 64 * 16, 63 * 16, 0},
        {"row 64 is outside", 63 * 16, 64 * 16, 0},
        {"column 100, inside the stored array, reads void", 100 * 16, 0, 0},
        {"far right", 1000000, 0, 0},
        {"far below", 0, 1000000, 0},
        {"far left and above", -1000000, -1000000, 0},
    };
    // For example, x -15: -15 / 16 truncates to 0, so the read is column 0 and tile 1, not void.
    for (const Case& c : cases) EXPECT_EQ(TileAt(game(), c.x, c.y), c.tile) << c.what;
}

// Each stage keeps its own map, and TileAt reads the one named by game().stage.
TEST_F(TileProbeTest, TileLookupReadsTheCurrentStage) {
    PaintMap({"#"}, 0);
    PaintMap({"G"}, 6);
    game().stage = 6;
    EXPECT_EQ(TileAt(game(), 0, 0), 14);
    game().stage = 0;
    EXPECT_EQ(TileAt(game(), 0, 0), 1);
}

// The probe looks at (x, y) and (x, y + 7) only. It answers 1 for solid or void (the 'o' tile and
// everything outside the map) and 0 for scenery. At (16, 9), y + 7 = 16 is row 1 and hits '#'. At
// (16, 8), y + 7 = 15 stays in row 0.
TEST_F(TileProbeTest, UpperLeftLooksAtTheUpperHalfOfTheLeftEdge) {
    PaintMap({
        "....",
        ".#..",
        "..o.",
        "....",
    });
    struct Case {
        const char* what;
        int x, y, answer;
    } cases[] = {
        {"both points in scenery", 0, 0, 0},
        {"top point in a solid tile", 16, 16, 1},
        {"lower point (y + 7) in a solid tile", 16, 9, 1},
        {"y + 8 is below the upper half", 16, 8, 0},
        {"right edge is not looked at", 1, 16, 0},
        {"void counts as solid", 32, 32, 1},
        {"outside the map counts as solid", -100, 0, 1},
        {"far below the map counts as solid", 0, 100000, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ProbeTileUpperLeft(game(), c.x, c.y), c.answer) << c.what;
}

// Points are tested in order: (x, y + 8), (x, y + 15), (x + 15, y + 8), (x + 15, y + 15). The
// first one that is not scenery gives the answer, so void (0) there hides any later solid point.
TEST_F(TileProbeTest, LowerHalfAnswersTheFirstSolidPointInItsOrder) {
    // Bodies at (16 or 17, 8 or 17): their four points fall in tiles (1, 1),
    // (1, 2), (2, 1) and (2, 2) as the case needs.
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int x, y, answer;
    } cases[] = {
        {"all scenery", {"...", "...", "..."}, 8, 8, 0},
        {"(x, y + 8) solid", {"...", ".5.", "..."}, 16, 8, 5},
        {"(x, y + 15) solid", {"...", "...", ".~."}, 16, 17, 17},
        {"(x + 15, y + 8) solid", {"...", "..=", "..."}, 17, 8, 16},
        {"(x + 15, y + 15) solid", {"...", "...", "..g"}, 17, 17, 30},
        {"(x, y + 8) wins over later points", {"...", "G=.", "5~."}, 8, 8, 14},
        {"(x, y + 15) wins over (x + 15, y + 8)", {"...", "..=", ".~."}, 17, 17, 17},
        {"void first hides a later solid point", {"...", ".o.", ".##"}, 16, 17, 0},
        {"void at (x, y + 15) hides the right edge", {"...", "..#", ".o."}, 17, 17, 0},
        {"a body far outside the map meets nothing", {"###"}, -100000, 50, 0},
        {"a body just left of the map reads column 0", {"#.."}, -15, -8, 1},
    };
    // For example, the body (17, 17) has (x, y + 15) at (17, 32), row 2 column 1. There '~'
    // answers 17 before (32, 25) with its '=' is looked at.
    for (const Case& c : cases) {
        PaintMap(c.rows);
        EXPECT_EQ(ProbeTileLowerHalf(game(), c.x, c.y), c.answer) << c.what;
    }
}

// Adds nothing to PlayFixture. Each case repaints the map before ResolveLanding runs.
class LandingTest : public PlayFixture {};

// Rows 0 .. 11 of the map; tile rows are 16 pixels, so row 8 starts at y 128.
TEST_F(LandingTest, PushesOutOfFloorsCeilingsAndOneWayTiles) {
    // The body moves one pixel per step for at most ten steps. atLimit is ResolveLanding's return
    // value.
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int y;           // body at x 16
        int landedY;
        bool atLimit;
    } cases[] = {
        {"floor at row 10: pushed up onto it", {"", "", "", "", "", "", "", "", "", "", "####"}, 147, 144, false},
        {"just touching the floor: one move", {"", "", "", "", "", "", "", "", "", "", "####"}, 145, 144, false},
        {"deep in one-way tiles: ten moves at most", {"", "", "", "", "", "", "", "", "", "", "====", "===="}, 158,
         148, false},
        {"head in a ceiling: pushed down out of it", {"", "", "", "", "", "", "", "", "####"}, 130, 136, false},
        {"head in a thick ceiling: ten moves at most", {"", "", "", "", "", "", "", "", "####", "####"}, 130, 140,
         false},
        {"head in a one-way tile 16: pushed up on top", {"", "", "", "", "", "", "", "", "", "", "====", "####"}, 153,
         144, false},
        {"head in a one-way tile 17: pushed up on top", {"", "", "", "", "", "", "", "", "", "", "~~~~", "####"}, 153,
         144, false},
        {"head in a solid tile of the same shape: pushed down",
         {"", "", "", "", "", "", "", "", "", "", "####", "####", "####"}, 153, 163, false},
        {"floor at row 7: the first move upwards hits the y 112 limit",
         {"", "", "", "", "", "", "", "####"}, 100, 112, true},
        {"a push up ending at 112 exactly is not stopped by the limit",
         {"", "", "", "", "", "", "", "", "####"}, 114, 112, false},
    };
    // The floor at row 10 has its top at y 160. A body at 147 reaches 162 with y + 15 and is
    // pushed up to 144, where y + 15 = 159 just clears the floor. A ceiling at row 8 covers y 128
    // to 143, and a head at 130 is pushed down to 136, where y + 8 = 144.
    for (const Case& c : cases) {
        PaintMap(c.rows);
        int y = c.y;
        int vy = 9;
        // A precondition of each case: the body must start overlapping something in its lower
        // half, or there is nothing to resolve.
        ASSERT_NE(ProbeTileLowerHalf(game(), 16, y), 0) << c.what;
        // In every case the vertical speed starts at 9 and must end at 0. The return is true only
        // in the case that stops at the y 112 limit.
        EXPECT_EQ(ResolveLanding(game(), 16, y, vy), c.atLimit) << c.what;
        EXPECT_EQ(y, c.landedY) << c.what;
        EXPECT_EQ(vy, 0) << c.what;
    }
}

}  // namespace
