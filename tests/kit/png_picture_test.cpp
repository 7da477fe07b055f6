// The PNG reader: every colour type, files that are no pictures, names in any
// case.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit/picture.h"
#include "platform/kit/png_picture.h"

namespace fs = std::filesystem;

namespace {

// One 2 x 1 picture as libpng should write it, in the stored layout rather than ARGB.
struct PngLayout {
    int colorType;
    int bitDepth;
    // Samples are raw and packed as in the file: 16-bit samples take two bytes, high byte first,
    // and bit depths below 8 share a byte.
    std::vector<png_byte> row;  // one row, two pixels
    // An empty palette or transparency list means no PLTE or tRNS chunk is written.
    std::vector<png_color> palette = {};
    std::vector<png_byte> transparency = {};
};

// Writes a 2 x 1 PNG file.
void WritePng(const std::string& path, const PngLayout& layout) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 2, 1, layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palettes are set only for the palette cases, and tRNS only where a transparency list is
    // given.
    if (!layout.palette.empty())
        png_set_PLTE(png, info, const_cast<png_color*>(layout.palette.data()), int(layout.palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, const_cast<png_byte*>(layout.transparency.data()), int(layout.transparency.size()),
                     nullptr);
    png_write_info(png, info);
    png_write_row(png, const_cast<png_byte*>(layout.row.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

class PngPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test files go under a png folder in HOME, which TearDown removes with everything in it.
        folder = fs::path(std::getenv("HOME")) / "png";
        fs::create_directories(folder);
    }
    void TearDown() override {
        kit::DeleteAllPictures();
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(PngPictureTest, EveryColourTypeLoadsAsEightBitArgb) {
    const struct {
        const char* name;
        PngLayout layout;
        uint32_t first, second;
    } cases[] = {
        {"RGBA 8", {PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40, 250, 240, 230, 255}}, 0x280A141Eu, 0xFFFAF0E6u},
        {"RGB 8", {PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 1, 2, 3}}, 0xFF0A141Eu, 0xFF010203u},
        {"RGB 16 keeps the high bytes",
         {PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0, 0}},
         0xFF12569Au, 0xFFFF0000u},
        {"RGBA 16", {PNG_COLOR_TYPE_RGBA, 16, {0xFF, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}},
         0x80FF0000u, 0x0000FF00u},
        {"grey 8", {PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xC0}}, 0xFF404040u, 0xFFC0C0C0u},
        // 2-bit greys 1 and 3 packed in one byte: 1 widens to 0x55, 3 to 0xFF.
        {"grey 2", {PNG_COLOR_TYPE_GRAY, 2, {0x70}}, 0xFF555555u, 0xFFFFFFFFu},
        {"grey with alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80, 0xC0, 0xFF}}, 0x80404040u, 0xFFC0C0C0u},
        {"palette with a transparent entry",
         {PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{1, 2, 3}, {200, 100, 50}}, {0x00}}, 0x00010203u, 0xFFC86432u},
        {"palette 4-bit", {PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {{1, 2, 3}, {200, 100, 50}}}, 0xFFC86432u, 0xFF010203u},
    };
    for (const auto& c : cases) {
        const std::string path = (folder / "picture.png").string();
        WritePng(path, c.layout);
        kit::Picture picture;
        ASSERT_TRUE(kit::ReadPng(path, picture)) << c.name;
        ASSERT_EQ(picture.width, 2) << c.name;
        ASSERT_EQ(picture.height, 1) << c.name;
        EXPECT_EQ(picture.at(0, 0), c.first) << c.name;
        EXPECT_EQ(picture.at(1, 0), c.second) << c.name;
    }
}

TEST_F(PngPictureTest, FilesThatAreNoPicturesGiveNoHandle) {
    WritePng((folder / "good.png").string(), {PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}});
    std::ifstream in(folder / "good.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first half of a valid file: the signature is intact, but the data ends early.
    std::ofstream(folder / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(folder / "text.png") << "not a picture at all";

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", (folder / "missing.png").string()},
        {"cut short", (folder / "cut.png").string()},
        {"not a PNG", (folder / "text.png").string()},
        {"a folder", folder.string()},
    };
    for (const auto& c : cases) {
        // Each kind of failure must give handle -1 from LoadPicture, and false from ReadPng with
        // no pixels left behind.
        EXPECT_EQ(kit::LoadPicture(c.path), -1) << c.name;
        kit::Picture picture;
        EXPECT_FALSE(kit::ReadPng(c.path, picture)) << c.name;
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
    }
}

TEST_F(PngPictureTest, PicturesAreFoundWhateverTheCaseOfTheirName) {
    // Written in lower case but loaded by an upper-case name.
    WritePng((folder / "c_map_chip.png").string(), {PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}});
    const int handle = kit::LoadPicture((folder / "C_MAP_CHIP.PNG").string());
    ASSERT_GE(handle, 1);
    EXPECT_EQ(kit::FindPicture(handle)->at(1, 0), 0xFF040506u);
}

}  // namespace
