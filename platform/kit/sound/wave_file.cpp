// The WAVE reader: the chunks walked within the file, the format checked, and
// the samples widened to 16 bits.
#include "platform/kit/sound/wave_file.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/file_bytes.h"

namespace kit {
namespace {

// Little-endian reads. The top byte is widened to 32 bits before its shift, so a byte of 0x80 or
// more is not shifted into an int's sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr size_t kChunkHeaderBytes = 8;  // four-letter id, 32-bit length
constexpr size_t kFormatBytes = 16;      // the plain format record
constexpr size_t kExtensibleSubFormatAt = 24;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
    uint16_t encoding = 0;
    int channels = 0;
    uint32_t rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The format record of a whole chunk of length bytes at body.
Format readFormat(const unsigned char* body, size_t length) {
    Format f;
    f.encoding = le16(body);
    f.channels = le16(body + 2);
    f.rate = le32(body + 4);
    f.blockAlign = le16(body + 12);
    f.bits = le16(body + 14);
    // The extensible record keeps its real encoding in the sub-format at offset 24, whose first
    // two bytes are the plain code. That code is read only when the chunk is long enough;
    // otherwise 0xFFFE stays and the format is refused later.
    if (f.encoding == kFormatExtensible && length >= kExtensibleSubFormatAt + 2)
        f.encoding = le16(body + kExtensibleSubFormatAt);
    return f;
}

}  // namespace

bool ParseWave(const unsigned char* bytes, size_t size, WaveSound& sound) {
    sound = WaveSound();
    // At least the 12 bytes of the RIFF header with its WAVE tag.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    Format format;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    size_t at = 12;
    // size - at cannot wrap, because at only moves to a next that is at most size.
    while (size - at >= kChunkHeaderBytes) {
        const unsigned char* chunk = bytes + at;
        const size_t body = at + kChunkHeaderBytes;
        const size_t length = le32(chunk + 4);
        // held is the part of the body the file actually contains. For example, a stated length of
        // 1000 with 600 bytes left gives 600, so no chunk is ever read past size.
        const size_t held = std::min(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // A format chunk must be whole and at least 16 bytes long. readFormat reads bytes 0 to
            // 15, and bytes 24 and 25 only when they are present.
            if (length < kFormatBytes || held < length) return false;
            format = readFormat(bytes + body, length);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes + body;
            // A cut-short data chunk keeps what the file holds. A later data chunk replaces an
            // earlier one.
            dataBytes = held;
        }
        // A cut-short chunk is the last one the file can hold, so the walk stops there.
        if (held < length) break;
        // An odd length is followed by a pad byte: a 7-byte chunk whose body starts at 20 is
        // followed by the next chunk at 28.
        const size_t next = body + length + (length & 1);  // chunks start on even offsets
        if (next > size) break;
        at = next;
    }
    // Only integer PCM of 8 or 16 bits in 1 or 2 channels is accepted, with a block exactly one
    // frame long (4 bytes for 16-bit stereo).
    if (!haveFormat || !data || format.encoding != kFormatPcm || format.channels < 1 || format.channels > 2 ||
        (format.bits != 8 && format.bits != 16) || format.blockAlign != format.channels * format.bits / 8 ||
        format.rate < kMinWaveRate || format.rate > kMaxWaveRate)
        return false;

    // Whole frames only: 10 data bytes of 16-bit stereo give 2 frames, and the 2 trailing bytes
    // are dropped. The cap keeps the count within the int of sound.frames.
    const size_t frames = std::min<size_t>(dataBytes / static_cast<size_t>(format.blockAlign), INT32_MAX);
    sound.channels = format.channels;
    sound.bits = format.bits;
    sound.rate = static_cast<int>(format.rate);
    sound.frames = static_cast<int>(frames);
    sound.samples.resize(frames * static_cast<size_t>(format.channels));
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512. 16-bit samples are read as unsigned little-endian values and cast back to
        // signed.
        sound.samples[i] = format.bits == 8 ? static_cast<int16_t>((data[i] - 128) * 256)
                                            : static_cast<int16_t>(le16(data + 2 * i));
    }
    return true;
}

bool ReadWaveFile(const std::string& path, WaveSound& sound) {
    // sound is emptied first so that a failed read leaves it empty, as ParseWave does on its own
    // failures.
    sound = WaveSound();
    std::string bytes;
    return ReadFileBytes(path, bytes) &&
           ParseWave(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sound);
}

}  // namespace kit
