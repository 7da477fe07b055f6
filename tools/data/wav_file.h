// Writes 16-bit mono PCM at 44,100 Hz as a RIFF/WAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kWavRate = 44100;

// Returns false (and says why on stderr) when the file cannot be written.
bool WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples);
