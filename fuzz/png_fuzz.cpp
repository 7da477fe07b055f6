// Reads arbitrary bytes as a PNG file through the kit's picture reader.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_home.h"
#include "platform/kit/png_picture.h"

namespace {

std::string gPath;
constexpr int kBackBufferSide = 2048;  // no picture read is larger

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gPath = MakeFuzzHome() + "/input.png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input overwrites the one file, because ReadPng reads from a path.
    std::ofstream(gPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kit::Picture picture;
    // A failed read must leave no pixels behind.
    if (!kit::ReadPng(gPath, picture)) {
        if (!picture.pixels.empty()) std::abort();
        return 0;
    }
    // A successful read must give sides of 1..2048 and one pixel entry per pixel. The product is
    // taken in size_t, so it reaches 4194304 at most.
    if (picture.width < 1 || picture.width > kBackBufferSide || picture.height < 1 || picture.height > kBackBufferSide ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        std::abort();
    return 0;
}
