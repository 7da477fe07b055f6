// Golden pictures: read and compared, or written afresh on request.
#include "tests/game/drawing/golden_image.h"


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/kit/png_picture.h"
#include "tests/common/png_file.h"

namespace {

// TEST_FIXTURES_DIR must be a string macro defined at build time. A name such as "hero" becomes
// TEST_FIXTURES_DIR + "/game/drawing/golden/hero.png".
std::string GoldenPath(const std::string& name) {
    return std::string(TEST_FIXTURES_DIR) + "/game/drawing/golden/" + name + ".png";
}

// Writes a picture as an opaque PNG.
bool WritePng(const std::string& path, const kit::Picture& picture) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.at(x, y);
            // Each pixel is read as 0xAARRGGBB. It is split into red (bits 16–23), green (bits
            // 8–15) and blue (bits 0–7) bytes, and its alpha is replaced by 0xFF. For example,
            // 0x00123456 is stored as 12 34 56 FF.
            pixels.insert(pixels.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
        }
    }
    return WriteRgbaPng(path, picture.width, picture.height, pixels);
}

}  // namespace

::testing::AssertionResult MatchesGolden(const kit::Picture& picture, const std::string& name) {
    const std::string path = GoldenPath(name);
    // Only whether the variable is set matters. In this mode nothing is compared, and the check
    // passes as soon as the file is written.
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
            // The drawn pixel's alpha is forced to 0xFF before comparing, to match the opaque form
            // WritePng stores. So a drawn 0x00102030 equals a stored 0xFF102030.
            if ((picture.at(x, y) | 0xFF000000u) == golden.at(x, y)) continue;
            // The post-increment is zero only for the first mismatch, so only that pixel's
            // position is kept for the message.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    // The drawn frame goes to the system temp directory as "<name>.actual.png", so it can be
    // compared with the golden file by eye.
    const std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    WritePng(actual, picture);
    char first[64];
    // The formatted text is at most 25 characters, which fits the 64-byte buffer.
    std::snprintf(first, sizeof first, "%08X, golden %08X", picture.at(firstX, firstY), golden.at(firstX, firstY));
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, first at (" << firstX
                                         << ", " << firstY << "): " << first << "; drawn frame written to "
                                         << actual;
}
