// Writes test pictures as PNG files: 8-bit RGBA, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgba holds width x height pixels of four bytes (red, green, blue, alpha);
// false when the file cannot be written.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
