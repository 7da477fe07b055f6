// The view kit's surface: blending by alpha and clipping to both the surface
// and the bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/c_bitmap.h"
#include "platform/gui/c_draw_context.h"

namespace {

// Every surface is filled with this opaque colour first, so any pixel that no longer equals it was
// drawn on.
constexpr CColor kGround{10, 20, 30, 255};

// A 2 x 2 bitmap: red, green / blue, white, all with the given alpha.
CBitmap* quad(uint8_t alpha) {
    // The bytes are RGBA per pixel, row by row.
    return new CBitmap(2, 2, {255, 0, 0, alpha, 0, 255, 0, alpha, 0, 0, 255, alpha, 255, 255, 255, alpha});
}

bool operator==(CColor a, CColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Which of the surface's pixels differ from the ground, row by row.
std::vector<int> touched(const CDrawContext& c) {
    std::vector<int> out;
    for (int y = 0; y < c.getHeight(); ++y)
        for (int x = 0; x < c.getWidth(); ++x) out.push_back(c.pixel(x, y) == kGround ? 0 : 1);
    return out;
}

TEST(DrawContext, BlendsByTheBitmapsAlpha) {
    struct Case {
        uint8_t alpha;
        CColor expected;  // the red pixel over the ground
    };
    // At alpha 128 the red pixel mixes with the ground: red is 255*128/255 + 10*127/255, about
    // 133; green is 20*127/255, about 10; blue is 30*127/255, about 15.
    for (const Case& c : {Case{0, kGround}, Case{255, {255, 0, 0, 255}}, Case{128, {133, 10, 15, 255}}}) {
        SCOPED_TRACE(int(c.alpha));
        CDrawContext surface(2, 2);
        surface.fill(kGround);
        CBitmap* b = quad(c.alpha);
        b->draw(&surface, {0, 0, 2, 2});
        EXPECT_TRUE(surface.pixel(0, 0) == c.expected);
        b->forget();
    }
}

TEST(DrawContext, ClipsToTheSurfaceAndToTheBitmap) {
    struct Case {
        const char* what;
        CRect dest;
        CPoint src;
        std::vector<int> touched;  // 3 x 3 surface
    };
    // dest is left, top, right, bottom, and src is the bitmap pixel placed at dest's top left. For
    // example, with the negative offset, column 0 maps to bitmap x -1 and is skipped, columns 1
    // and 2 take x 0 and 1, and row 2 falls past the bitmap.
    const Case cases[] = {
        {"hanging off the top left", {-1, -1, 1, 1}, {0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"hanging off the bottom right", {2, 2, 4, 4}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"wholly outside", {5, 5, 7, 7}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"source offset partly past the bitmap", {0, 0, 2, 2}, {1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative source offset", {0, 0, 3, 3}, {-1, 0}, {0, 1, 1, 0, 1, 1, 0, 0, 0}},
        {"source offset past the bitmap", {0, 0, 2, 2}, {2, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a destination larger than the bitmap", {0, 0, 3, 3}, {0, 0}, {1, 1, 0, 1, 1, 0, 0, 0, 0}},
    };
    CBitmap* b = quad(255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawContext surface(3, 3);
        surface.fill(kGround);
        b->draw(&surface, c.dest, c.src);
        EXPECT_EQ(touched(surface), c.touched);
    }
    // With offset (1,1), the one pixel drawn at (0,0) must be the bitmap's bottom-right white, not
    // its top-left red.
    CDrawContext surface(3, 3);
    surface.fill(kGround);
    b->draw(&surface, {0, 0, 2, 2}, {1, 1});
    EXPECT_TRUE(surface.pixel(0, 0) == (CColor{255, 255, 255, 255})) << "the source pixel at the offset";
    b->forget();
}

TEST(DrawContext, LinesStayOnTheSurface) {
    CDrawContext surface(4, 4);
    surface.fill(kGround);
    // Both ends lie past the surface, yet the row must still be drawn across its full width.
    surface.drawLine(-10, 2, 20, 2, {255, 255, 255, 255});
    EXPECT_FALSE(surface.pixel(0, 2) == kGround);
    EXPECT_FALSE(surface.pixel(3, 2) == kGround);
    EXPECT_TRUE(surface.pixel(0, 0) == kGround);
}

}  // namespace
