// The editor's pictures as the library carries them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/c_bitmap.h"
#include "platform/gui/embedded_resources.h"

namespace {

TEST(EditorArt, EveryPictureHasItsSizeAndColourType) {
    struct Expected {
        int id, width, height;
        bool alpha;
    };
    const Expected pictures[] = {
        {100, 472, 469, false}, {101, 24, 24, true}, {102, 24, 24, true},  {103, 24, 48, true}, {104, 128, 128, true},
        {105, 15, 30, false},   {106, 49, 30, false}, {107, 49, 30, false}, {108, 49, 30, false},
    };
    // Exactly nine resources, so the table below covers the whole library.
    ASSERT_EQ(embeddedResources().size(), 9u);
    for (const Expected& e : pictures) {
        SCOPED_TRACE(e.id);
        const EmbeddedResource* r = nullptr;
        // A linear search; if an id appeared twice, the last match would be used.
        for (const EmbeddedResource& x : embeddedResources())
            if (x.id == e.id) r = &x;
        ASSERT_NE(r, nullptr);
        // More than 26 bytes, so byte 25 of the PNG header, its colour type, can be read.
        ASSERT_GT(r->size, 26u);
        // PNG colour type in the header chunk: 2 RGB, 6 RGBA.
        EXPECT_EQ(r->bytes[25], e.alpha ? 6 : 2);
        // Bitmaps are built from a resource id and released with forget.
        CBitmap* b = new CBitmap(e.id);
        EXPECT_EQ(b->getWidth(), e.width);
        EXPECT_EQ(b->getHeight(), e.height);
        b->forget();
    }
    // Id 109 is not in the library and gives a bitmap of width 0.
    CBitmap* missing = new CBitmap(109);
    EXPECT_EQ(missing->getWidth(), 0);
    missing->forget();
}

// The 128-wide sheet holds 256 cells of 8 by 8 pixels, 16 to a row.
TEST(EditorArt, TheGlyphSheetHoldsNinetyFourDistinctGlyphsInTheirCells) {
    CBitmap* sheet = new CBitmap(104);
    ASSERT_EQ(sheet->getWidth(), 128);
    std::set<std::vector<bool>> shapes;
    for (int cell = 0; cell < 256; ++cell) {
        const int cx = (cell % 16) * 8, cy = (cell / 16) * 8;
        // Cell row r of the sheet holds codes 16 (r - 1) to 16 (r - 1) + 15.
        const int code = cell - 16;
        std::vector<bool> shape;
        bool inked = false, edgeInked = false;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int a = sheet->pixelAt(cx + x, cy + y)[3];
                ASSERT_TRUE(a == 0 || a == 255) << "alpha only 0 or 255";
                shape.push_back(a == 255);
                inked |= a == 255;
                edgeInked |= a == 255 && (x == 7 || y == 7);
            }
        // Codes 33 to 126 are exactly the 94 inked cells.
        EXPECT_EQ(inked, code >= 33 && code <= 126) << code;
        EXPECT_FALSE(edgeInked) << "glyphs keep their cell's last row and column clear: " << code;
        if (inked) shapes.insert(shape);
    }
    // 94 distinct shapes means no two glyphs are drawn alike.
    EXPECT_EQ(shapes.size(), 94u);
    sheet->forget();
}

TEST(EditorArt, ThePlugInFileCarriesEachPictureOnce) {
    std::ifstream in(QUORBEL_SO_PATH, std::ios::binary);
    ASSERT_TRUE(in) << QUORBEL_SO_PATH;
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    size_t streams = 0;
    // Each search resumes one byte after the last match, so every embedded PNG stream is counted
    // once.
    for (size_t at = file.find(kPngSignature); at != std::string::npos; at = file.find(kPngSignature, at + 1))
        ++streams;
    // One stream per resource: an extra copy or a missing picture changes the count.
    EXPECT_EQ(streams, embeddedResources().size());
}

}  // namespace
