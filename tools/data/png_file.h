// Writes an RGBA picture as a PNG file. The output depends only on the pixels,
// so the same picture always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel, R G B A, row by row from the top
};

// Returns false (and says why on stderr) when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image);
