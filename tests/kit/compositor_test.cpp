// The compositor: transparency, blending, clipping and unknown handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kit/picture.h"

namespace {

// The colours are ARGB, with alpha in the top byte.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;  // fully transparent
constexpr uint32_t kHalfGreen = 0x8000FF00u;   // alpha 128
constexpr uint32_t kBlue = 0xFF0000FFu;

// A 4 x 4 opaque black draw target and a 2 x 2 source:
//   red        clear white
//   half green blue
class CompositorTest : public ::testing::Test {
protected:
    // Pictures and the blend level from earlier tests are cleared, so handles and results do not
    // depend on the order in which tests run.
    void SetUp() override {
        kit::DeleteAllPictures();
        kit::SetBlendAlpha(kit::kBlendOff);
        // The third argument gives the picture an alpha channel; the target is opaque and the
        // source has per-pixel alpha.
        target = kit::MakeScreen(4, 4, false);
        source = kit::MakeScreen(2, 2, true);
        kit::Picture& s = *kit::FindPicture(source);
        s.at(0, 0) = kRed;
        s.at(1, 0) = kClearWhite;
        s.at(0, 1) = kHalfGreen;
        s.at(1, 1) = kBlue;
        // 0 means the target was accepted; an unknown handle gives -1, as
        // UnknownHandlesDrawNothing shows.
        ASSERT_EQ(kit::SetDrawTarget(target), 0);
    }
    void TearDown() override {
        kit::SetBlendAlpha(kit::kBlendOff);
        kit::DeleteAllPictures();
    }

    // The target's pixels that are not black, as (x, y, argb).
    struct Pixel {
        int x, y;
        uint32_t argb;
        bool operator==(const Pixel&) const = default;
    };
    // drawn lists the non-black pixels row by row, so expected lists must be written in that
    // order.
    std::vector<Pixel> drawn() const {
        std::vector<Pixel> out;
        const kit::Picture& t = *kit::FindPicture(target);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                if (t.at(x, y) != kBlack) out.push_back({x, y, t.at(x, y)});
        return out;
    }

    int target = -1;
    int source = -1;
};


TEST_F(CompositorTest, WholePicturesWithAndWithoutTransparency) {
    // Drawn without transparency, the clear white pixel lands as opaque white 0xFFFFFFFF.
    kit::DrawPicture(1, 1, source, false);
    EXPECT_EQ(drawn(), (std::vector<Pixel>{{1, 1, kRed}, {2, 1, 0xFFFFFFFFu}, {1, 2, 0xFF00FF00u}, {2, 2, kBlue}}))
        << "without transparency every pixel is copied opaque";

    kit::ClearDrawTarget();
    kit::DrawPicture(0, 0, source, true);
    // Half green over black: (255 * 128 + 127) / 255 = 128.
    EXPECT_EQ(drawn(), (std::vector<Pixel>{{0, 0, kRed}, {0, 1, 0xFF008000u}, {1, 1, kBlue}}))
        << "with transparency a clear pixel leaves the target and a half one mixes";
}

TEST_F(CompositorTest, BlendAlphaScalesEveryDrawnPixel) {
    // The blend level scales each pixel's opacity by blend/255 before mixing. Levels are clamped
    // to 0..255, except 256, which turns blending off.
    const struct {
        const char* name;
        int blend;
        bool transparent;
        std::vector<Pixel> expected;
    } cases[] = {
        // opacity 255 * 128 / 255 = 128: red 255 * 128 / 255 = 128.
        {"opaque at 128", 128, false, {{0, 0, 0xFF800000u}, {1, 0, 0xFF808080u}, {0, 1, 0xFF008000u}, {1, 1, 0xFF000080u}}},
        // half green: opacity 128 * 128 / 255 = 64.25 -> 64, green 255 * 64 / 255 = 64.
        {"transparent at 128", 128, true, {{0, 0, 0xFF800000u}, {0, 1, 0xFF004000u}, {1, 1, 0xFF000080u}}},
        {"0 draws nothing", 0, true, {}},
        {"256 is off", 256, true, {{0, 0, kRed}, {0, 1, 0xFF008000u}, {1, 1, kBlue}}},
        {"above 255 counts as 255", 1000, true, {{0, 0, kRed}, {0, 1, 0xFF008000u}, {1, 1, kBlue}}},
        {"below 0 counts as 0", -5, false, {}},
    };
    for (const auto& c : cases) {
        kit::ClearDrawTarget();
        kit::SetBlendAlpha(c.blend);
        kit::DrawPicture(0, 0, source, c.transparent);
        EXPECT_EQ(drawn(), c.expected) << c.name;
    }
}

// x, y is the place in the target; srcX, srcY, w and h select the source rectangle. Parts outside
// either picture are dropped, so in the first case only the source's blue (1,1) lands on (0,0).
TEST_F(CompositorTest, PicturesAndRectanglesAreClippedOnBothSides) {
    const struct {
        const char* name;
        int x, y, srcX, srcY, w, h;
        std::vector<Pixel> expected;
    } cases[] = {
        {"above and left of the target", -1, -1, 0, 0, 2, 2, {{0, 0, kBlue}}},
        {"below and right of the target", 3, 3, 0, 0, 2, 2, {{3, 3, kRed}}},
        {"far outside the target", 100000, -100000, 0, 0, 2, 2, {}},
        {"a part of the source", 2, 0, 0, 1, 2, 1, {{2, 0, 0xFF00FF00u}, {3, 0, kBlue}}},
        {"a rectangle past the source's right and bottom", 0, 0, 1, 1, 2, 2, {{0, 0, kBlue}}},
        {"a rectangle starting left of the source", 0, 0, -1, 0, 2, 1, {{1, 0, kRed}}},
        {"a rectangle wholly outside the source", 0, 0, 2, 0, 2, 2, {}},
        {"an empty rectangle", 0, 0, 0, 0, 0, 2, {}},
    };
    for (const auto& c : cases) {
        kit::ClearDrawTarget();
        kit::DrawPictureRect(c.x, c.y, c.srcX, c.srcY, c.w, c.h, source, false);
        EXPECT_EQ(drawn(), c.expected) << c.name;
    }
}

TEST_F(CompositorTest, UnknownHandlesDrawNothing) {
    kit::DrawPicture(0, 0, -1, false);
    // Handle 0 is refused too, like -1.
    kit::DrawPicture(0, 0, 0, false);
    kit::DrawPictureRect(0, 0, 0, 0, 2, 2, -1, true);
    EXPECT_TRUE(drawn().empty());

    EXPECT_EQ(kit::SetDrawTarget(-1), -1);
    EXPECT_EQ(kit::DrawTarget(), target) << "a refused target leaves the old one";
    // Deleting the current target leaves no draw target, so the next draw and clear must do
    // nothing.
    kit::DeletePicture(target);
    EXPECT_EQ(kit::DrawTarget(), -1);
    kit::DrawPicture(0, 0, source, false);  // into no target: nothing, no crash
    kit::ClearDrawTarget();
    // A picture with zero width is refused with -1.
    EXPECT_EQ(kit::MakeScreen(0, 4, false), -1);
}

TEST_F(CompositorTest, ATargetWithAlphaGainsOpacity) {
    // A 1 x 1 layer with an alpha channel, starting fully clear.
    const int layer = kit::MakeScreen(1, 1, true);
    kit::FindPicture(layer)->at(0, 0) = 0x00000000u;
    kit::SetDrawTarget(layer);
    // Source rectangle (0,1,1,1) is the half green pixel.
    kit::DrawPictureRect(0, 0, 0, 1, 1, 1, source, true);
    // Half green over clear black: colour 128, alpha 128 + 0.
    EXPECT_EQ(kit::FindPicture(layer)->at(0, 0), 0x80008000u);
}

}  // namespace
