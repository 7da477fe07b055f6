// The WAV helpers: PCM fixtures written and 16-bit files read back.
#include "tests/common/wav_file.h"

#include "platform/kit/sound/wav_header.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Writes the low `bytes` bytes in little-endian order. For example, 0x1234 with 2 bytes gives
// 0x34, 0x12, and -1 gives FF FF.
void put(std::vector<unsigned char>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Reads `bytes` bytes starting at `at`, in little-endian order, into an unsigned value.
uint32_t get(const std::vector<unsigned char>& in, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return v;
}

}  // namespace

void WriteWavFile(const std::string& path, int channels, int bits, int rate,
                  const std::vector<int>& samples) {
    // The data size is samples times bytes per sample. For example, 100 16-bit samples give 200
    // bytes.
    const auto header = kit::WavHeader(channels, bits, rate, static_cast<uint32_t>(samples.size() * bits / 8));
    std::vector<unsigned char> out(header.begin(), header.end());
    // Each sample takes bits / 8 bytes, so 24-bit samples are written as 3 bytes each.
    for (int s : samples) put(out, static_cast<uint32_t>(s), bits / 8);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                static_cast<std::streamsize>(out.size()));
}

WavContents ReadWavFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), {});
    WavContents wav;
    // A file shorter than the 44-byte header, or one without the RIFF and WAVE tags, is returned
    // with ok never set.
    if (in.size() < 44 || std::memcmp(in.data(), "RIFF", 4) || std::memcmp(in.data() + 8, "WAVE", 4))
        return wav;
    // The RIFF size field must equal the file length minus 8.
    if (get(in, 4, 4) != in.size() - 8) return wav;
    // The fields are read at their offsets in the 44-byte header: channels at 22, rate at 24, bits
    // at 34.
    wav.channels = static_cast<int>(get(in, 22, 2));
    wav.rate = static_cast<int>(get(in, 24, 4));
    wav.bits = static_cast<int>(get(in, 34, 2));
    const uint32_t dataBytes = get(in, 40, 4);
    // The data chunk must start at byte 36 and run exactly to the end of the file, and only 16-bit
    // files are accepted.
    if (std::memcmp(in.data() + 36, "data", 4) || dataBytes != in.size() - 44 || wav.bits != 16)
        return wav;
    wav.samples.resize(dataBytes / 2);
    for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<int16_t>(get(in, 44 + 2 * i, 2));
    wav.ok = true;
    return wav;
}
