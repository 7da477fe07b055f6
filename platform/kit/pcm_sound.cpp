/*
 * Loads RIFF WAVE files of 8- or 16-bit PCM, mono or stereo, into 16-bit samples and hands out
 * handles to them from a fixed table of atomic pointers. LoadPcm reads the file, parses it and
 * puts the sound into the first empty slot with a release store. PcmFrames, PcmFormat and
 * PcmReadFrame find it through an acquire load, so a lookup that finds the pointer sees the sound
 * as it was built. ReleasePcm swaps a slot to null and deletes what it held, and ReleaseAllPcm
 * does that for every slot.
 */
#include "platform/kit/pcm_sound.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/resolve_path.h"

namespace kit {
namespace {

struct PcmSound {
    int channels = 1;
    int bits = 16;
    int rate = 0;
    int frames = 0;
    std::vector<int16_t> samples;  // interleaved, 16-bit scale
};

// A fixed table, so that a frame read never meets a table that grows. Handle
// h lives at index h - 1.
constexpr int kMaxSounds = 4096;
std::atomic<PcmSound*> gSounds[kMaxSounds];

// Reads little-endian values. The top byte is widened before the 24-bit shift so it cannot shift
// into an int's sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Parses a RIFF WAVE file; null when it is none this unit reads.
std::unique_ptr<PcmSound> parseWave(const std::vector<unsigned char>& file) {
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 12) != "WAVE")
        return nullptr;
    auto sound = std::make_unique<PcmSound>();
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    size_t at = 12;
    // Each chunk has an 8-byte header of id and size. A declared size that runs past the end is
    // cut to the bytes that are left.
    while (file.size() - at >= 8) {
        const unsigned char* chunk = file.data() + at;
        const size_t size = std::min<size_t>(le32(chunk + 4), file.size() - at - 8);
        const std::string id(chunk, chunk + 4);
        if (id == "fmt " && size >= 16) {
            const uint16_t format = le16(chunk + 8);
            sound->channels = le16(chunk + 10);
            sound->rate = static_cast<int>(std::min<uint32_t>(le32(chunk + 12), INT32_MAX));
            sound->bits = le16(chunk + 22);
            bool pcm = format == kFormatPcm;
            // In the extensible format, the first two bytes of the subformat, 24 bytes into the
            // chunk body, decide whether the data is PCM.
            if (format == kFormatExtensible && size >= 26) pcm = le16(chunk + 32) == kFormatPcm;
            if (!pcm) return nullptr;
            haveFormat = true;
        } else if (id == "data") {
            data = chunk + 8;
            dataBytes = size;
        }
        // Chunks are padded to an even size, so an odd-sized chunk skips one extra byte.
        at += 8 + size + (size & 1);
        if (at > file.size()) break;
    }
    // Only mono or stereo at 8 or 16 bits is kept. If there are several data chunks, the last one
    // seen is used.
    if (!haveFormat || !data || (sound->channels != 1 && sound->channels != 2) ||
        (sound->bits != 8 && sound->bits != 16))
        return nullptr;
    const size_t frameBytes = static_cast<size_t>(sound->channels) * (sound->bits / 8);
    // For 1000 data bytes of 16-bit stereo, each frame is 4 bytes, giving 250 frames and 500
    // samples; a partial frame at the end is dropped.
    const size_t frames = std::min<size_t>(dataBytes / frameBytes, INT32_MAX);
    sound->frames = static_cast<int>(frames);
    sound->samples.resize(frames * sound->channels);
    for (size_t i = 0; i < sound->samples.size(); ++i) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
        sound->samples[i] = sound->bits == 8 ? static_cast<int16_t>((data[i] - 128) * 256)
                                             : static_cast<int16_t>(le16(data + 2 * i));
    }
    return sound;
}

// The bytes of a regular file; false when it cannot be read.
bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    struct stat st;
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    return !std::ferror(file.get());
}

PcmSound* find(int handle) {
    if (handle < 1 || handle > kMaxSounds) return nullptr;
    return gSounds[handle - 1].load(std::memory_order_acquire);
}

}  // namespace

int LoadPcm(const std::string& path) {
    std::vector<unsigned char> file;
    if (!readFile(ResolvePath(path), file)) return -1;
    std::unique_ptr<PcmSound> sound = parseWave(file);
    if (!sound) return -1;
    for (int i = 0; i < kMaxSounds; ++i) {
        // The handle is index + 1, so slot 0 answers 1. When every slot is taken the load answers
        // -1 and the unique_ptr frees the parsed sound.
        if (gSounds[i].load(std::memory_order_relaxed)) continue;
        gSounds[i].store(sound.release(), std::memory_order_release);
        return i + 1;
    }
    return -1;
}

int PcmFrames(int handle) {
    const PcmSound* sound = find(handle);
    return sound ? sound->frames : -1;
}

bool PcmFormat(int handle, int& channels, int& bits, int& rate) {
    const PcmSound* sound = find(handle);
    if (!sound) return false;
    channels = sound->channels;
    bits = sound->bits;
    rate = sound->rate;
    return true;
}

int PcmReadFrame(int handle, int index, int& a, int& b) {
    const PcmSound* sound = find(handle);
    if (!sound || index < 0 || index >= sound->frames) return -1;
    const int16_t* frame = sound->samples.data() + static_cast<size_t>(index) * sound->channels;
    a = frame[0];
    // A mono frame gives its one sample in both a and b.
    b = sound->channels == 2 ? frame[1] : frame[0];
    return 0;
}

void ReleasePcm(int handle) {
    if (handle < 1 || handle > kMaxSounds) return;
    // exchange takes the pointer out of the slot in one step, so the slot is empty before the
    // sound is deleted. A handle that was already released finds null, and deleting null does
    // nothing.
    delete gSounds[handle - 1].exchange(nullptr, std::memory_order_acq_rel);
}

void ReleaseAllPcm() {
    for (int h = 1; h <= kMaxSounds; ++h) ReleasePcm(h);
}

}  // namespace kit
