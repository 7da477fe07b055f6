// Small WAV helpers for the audio tests: writing PCM fixtures of any format,
// and reading a 16-bit file back as interleaved samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes samples (interleaved, channels per frame; 8-bit values are stored
// as given, unsigned) as a PCM WAV file.
void WriteWavFile(const std::string& path, int channels, int bits, int rate,
                  const std::vector<int>& samples);

struct WavContents {
    bool ok = false;
    int channels = 0, bits = 0, rate = 0;
    std::vector<int16_t> samples;  // interleaved; 16-bit files only
};
WavContents ReadWavFile(const std::string& path);
