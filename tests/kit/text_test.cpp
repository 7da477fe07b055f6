// The kit's text: the Japanese font found, text drawn in its colour.
#include <gtest/gtest.h>

#include <set>

#include "platform/kit/picture.h"
#include "platform/kit/text.h"

namespace {

TEST(TextTest, AJapaneseFontIsFound) {
    // An empty result means that no Japanese font was found.
    EXPECT_FALSE(kit::FindJapaneseFont().empty()) << "the Debian Japanese font package is installed by the scripts";
}

TEST(TextTest, TextIsDrawnInItsColourWithoutSmoothing) {
    const int target = kit::MakeScreen(128, 32, false);
    ASSERT_EQ(kit::SetDrawTarget(target), 0);
    kit::SetFont(12, 1);
    // The colour is given without alpha and is stored as 0xFFFFFF00, with alpha full. Untouched
    // pixels keep the screen's 0xFF000000 fill.
    kit::DrawText(4, 4, "ペルコの冒険", 0xFFFF00);
    const kit::Picture& picture = *kit::FindPicture(target);
    std::set<uint32_t> colours;
    int lit = 0, minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            colours.insert(picture.at(x, y));
            if (picture.at(x, y) == 0xFF000000u) continue;
            ++lit;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // Only two colours appear, so no blended edge shades were drawn: glyphs are drawn without
    // smoothing.
    EXPECT_EQ(colours, (std::set<uint32_t>{0xFF000000u, 0xFFFFFF00u})) << "only the background and the text colour";
    EXPECT_GT(lit, 60) << "six glyphs leave marks";
    EXPECT_GE(minX, 4);
    EXPECT_GE(minY, 4);
    EXPECT_LE(maxY, 4 + 16) << "a 12-pixel font stays within its line";
    // 4 + 5 × 10 = 54: the rightmost lit pixel must lie past 54, so the six glyphs run across the
    // line rather than overlapping.
    EXPECT_GT(maxX, 4 + 5 * 10) << "six glyphs of about 12 pixels side by side";
    kit::DeleteAllPictures();
    kit::ReleaseFont();
}

TEST(TextTest, NoTargetOrEmptyTextDrawsNothing) {
    kit::DeleteAllPictures();
    // After DeleteAllPictures there is no draw target, so DrawText has to return without drawing.
    kit::DrawText(0, 0, "あ", 0xFFFFFF);  // no target: no crash
    const int target = kit::MakeScreen(8, 8, false);
    kit::SetDrawTarget(target);
    kit::DrawText(0, 0, "", 0xFFFFFF);
    // Every pixel of the 8×8 screen keeps its opaque black fill.
    for (uint32_t p : kit::FindPicture(target)->pixels) EXPECT_EQ(p, 0xFF000000u);
    kit::DeleteAllPictures();
    kit::ReleaseFont();
}

}  // namespace
