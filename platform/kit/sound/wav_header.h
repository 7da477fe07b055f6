// The 44-byte header of a plain PCM RIFF WAVE file, little-endian, for the
// writers of WAV files (the sound capture, the data generators, test fixtures).
#pragma once

#include <array>
#include <cstdint>

namespace kit {

inline std::array<unsigned char, 44> WavHeader(int channels, int bits, int rate, uint32_t dataBytes) {
    std::array<unsigned char, 44> h{};
    auto put = [&h](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto tag = [&h](int at, const char (&t)[5]) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(t[i]);
    };
    const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
    tag(0, "RIFF");
    put(4, 36 + dataBytes, 4);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put(16, 16, 4);
    put(20, 1, 2);  // PCM
    put(22, static_cast<uint32_t>(channels), 2);
    put(24, static_cast<uint32_t>(rate), 4);
    put(28, static_cast<uint32_t>(rate) * frameBytes, 4);
    put(32, frameBytes, 2);
    put(34, static_cast<uint32_t>(bits), 2);
    tag(36, "data");
    put(40, dataBytes, 4);
    return h;
}

}  // namespace kit
