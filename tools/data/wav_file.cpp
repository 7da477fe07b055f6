// WriteMonoWav: the header and the samples, little-endian.
#include "tools/data/wav_file.h"

#include <cstdio>

#include "platform/kit/sound/wav_header.h"

bool WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples) {
    // The header takes the data size in bytes, two a sample: 44,100 samples give 88,200.
    const auto header = kit::WavHeader(1, 16, kWavRate, static_cast<uint32_t>(samples.size() * 2));
    std::vector<uint8_t> out(header.begin(), header.end());
    for (int16_t s : samples) {
        // Low byte first: -2 is 0xFFFE and goes out as FE then FF.
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even when fwrite fell short.
    return (std::fclose(f) == 0) && written;
}
