// Small PNG files that declare large pictures.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/picture.h"
#include "platform/kit/png_picture.h"

namespace fs = std::filesystem;

namespace {

// Writes a width x height black picture of 1-bit greys, compressed as far as
// it goes: 16,384 x 16,384 takes a few tens of kilobytes.
void writeBlackPng(const std::string& path, png_uint_32 width, png_uint_32 height) {
    // ASSERT_NE inside a void helper returns from this helper only, so the calling test carries on
    // with whatever the path then holds.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    // One bit per grey pixel, so a row takes (width + 7) / 8 bytes, rounded up to whole bytes:
    // 2,049 pixels take 257 bytes, the last of them holding a single pixel.
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::vector<png_byte> row((width + 7) / 8, 0);
    // Every row is the same run of zero bytes, which compresses to almost nothing, so the file
    // stays small whatever the declared size.
    for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST(PictureLimitsTest, PicturesLargerThanTheBackBufferAreRefusedFromTheirHeader) {
    const fs::path dir = fs::path(std::getenv("HOME")) / "pictures";
    fs::create_directories(dir);
    const struct {
        png_uint_32 width, height;
        bool read;
    } cases[] = {
        {2048, 2048, true}, {2049, 1, false}, {1, 2049, false}, {16384, 16384, false},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(name);
        // Every case overwrites the same file name.
        const std::string path = (dir / "c_back1.png").string();
        writeBlackPng(path, c.width, c.height);
        // The files stay small, so a refusal can only come from what the header declares, not from
        // the size of the file.
        EXPECT_LT(fs::file_size(path), 300u * 1024);
        kit::Picture picture;
        EXPECT_EQ(kit::ReadPng(path, picture), c.read);
        // A refused read leaves the picture empty: width 0 and no pixels.
        EXPECT_EQ(picture.width, c.read ? int(c.width) : 0);
        EXPECT_EQ(picture.pixels.size(), c.read ? size_t(c.width) * c.height : 0u);
        const int handle = kit::LoadPicture(path);
        // A handle of 1 or more means the picture loaded; a refused file gives a handle below 1.
        EXPECT_EQ(handle >= 1, c.read);
        // Pictures are dropped after each case, so the next case's load cannot reuse this one.
        kit::DeleteAllPictures();
    }
    fs::remove_all(dir);
}

}  // namespace
