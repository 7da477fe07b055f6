// WavWriter: open, write and close with the sizes filled in.
#include "platform/kit/sound/wav_writer.h"

#include <algorithm>
#include <limits>

#include "platform/kit/sound/wav_header.h"

namespace kit {

namespace {

// The only format written is 44,100 Hz, 16-bit stereo, so each frame takes 4 bytes.
constexpr uint32_t kRate = 44100;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = kChannels * kBits / 8;

// Lowest byte first, as RIFF stores every number.
void put16(unsigned char* at, uint32_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path) {
    // Reopening first finishes any previous file, with its sizes filled in.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    dataBytes_ = 0;
    failed_ = false;
    const auto h = WavHeader(kChannels, kBits, kRate, 0);
    // The header with sizes of 0 holds the place; close writes it again with the real sizes.
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    return !failed_;
}

bool WavWriter::write(const int16_t* frames, int count) {
    if (!file_ || failed_) return false;
    // The sizes of a RIFF file are 32 bits wide: frames beyond them are
    // refused rather than written under a wrong size.
    const uint64_t bytes = static_cast<uint64_t>(count) * kFrameBytes;
    // The limit is written as a subtraction so the check cannot wrap: dataBytes_ plus the 44-byte
    // header stays within uint32. Once a write is refused, the writer stays failed.
    if (bytes > std::numeric_limits<uint32_t>::max() - kHeaderBytes - dataBytes_) {
        failed_ = true;
        return false;
    }
    unsigned char buffer[4096];
    for (int done = 0; done < count;) {
        // Frames go out in blocks of up to 1024 (4096 bytes / 4). Each sample is turned into
        // little-endian bytes whatever the host's byte order.
        const int n = std::min<int>(count - done, sizeof buffer / kFrameBytes);
        for (int i = 0; i < 2 * n; ++i)
            put16(buffer + 2 * i, static_cast<uint16_t>(frames[2 * done + i]));
        if (std::fwrite(buffer, kFrameBytes, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
            failed_ = true;
            return false;
        }
        done += n;
    }
    // dataBytes_ grows only for a call whose frames all went out.
    dataBytes_ += static_cast<uint32_t>(bytes);
    return true;
}

bool WavWriter::close() {
    if (!file_) return false;
    bool ok = !failed_;
    const auto h = WavHeader(kChannels, kBits, kRate, dataBytes_);
    // The header is rewritten only when nothing failed. The file is closed either way, and a
    // failed fclose also makes close return false.
    ok = ok && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace kit
