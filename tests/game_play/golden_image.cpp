/*
 * Checks a drawn picture against a stored PNG fixture, or rewrites that fixture when the update
 * environment variable is set. MatchesGolden builds the fixture path from the given name, then
 * either saves the picture through WritePng or reads the fixture with kit::ReadPng and compares
 * every pixel. On a mismatch it saves the drawn frame to the temporary folder and reports how many
 * pixels differ and the first of them.
 */
#include "tests/game_play/golden_image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/kit/png_picture.h"

namespace {

// Each name maps to one PNG under the fixtures folder, so two checks sharing a name share a
// fixture.
std::string GoldenPath(const std::string& name) {
    return std::string(TEST_FIXTURES_DIR) + "/game_play/golden/" + name + ".png";
}

// Writes an opaque picture as an 8-bit RGB PNG.
bool WritePng(const std::string& path, const kit::Picture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back here. A nonzero return skips the writing, leaves ok
    // false, and still runs the cleanup below.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(picture.width) * 3);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint32_t p = picture.at(x, y);
                // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and alpha
                // is dropped. For example, 0xFF0A141E is written as 0x0A, 0x14, 0x1E.
                row[size_t(x) * 3] = png_byte(p >> 16);
                row[size_t(x) * 3 + 1] = png_byte(p >> 8);
                row[size_t(x) * 3 + 2] = png_byte(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    // If the info struct was never made, nullptr is passed in its place.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    return ok;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const kit::Picture& picture, const std::string& name) {
    const std::string path = GoldenPath(name);
    // While the variable is set, the fixture is replaced and the check passes without comparing
    // anything.
    if (std::getenv("PELKO_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!WritePng(path, picture)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    kit::Picture golden;
    if (!kit::ReadPng(path, golden)) return ::testing::AssertionFailure() << "no golden picture " << path;
    if (golden.width != picture.width || golden.height != picture.height) {
        return ::testing::AssertionFailure() << name << ": size " << picture.width << "x" << picture.height
                                             << ", golden " << golden.width << "x" << golden.height;
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The drawn pixel is forced opaque before comparing, because the fixture is stored as
            // RGB and reads back with full alpha.
            if ((picture.at(x, y) | 0xFF000000u) == golden.at(x, y)) continue;
            // Only the first differing pixel's position is kept for the report.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    // The drawn frame is written whether or not it matches, so it can be inspected or copied over
    // the fixture.
    WritePng(actual, picture);
    char first[64];
    std::snprintf(first, sizeof first, "%08X, golden %08X", picture.at(firstX, firstY), golden.at(firstX, firstY));
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, first at (" << firstX
                                         << ", " << firstY << "): " << first << "; drawn frame written to "
                                         << actual;
}
