/*
 * Writes 16-bit stereo 44,100 Hz PCM into a RIFF WAVE file through WavWriter. open writes a
 * 44-byte header with sizes of 0; write appends frames as little-endian bytes and counts them;
 * close seeks back to rewrite the header with the counted sizes before closing the file. A write
 * that would push the file past the 32-bit RIFF sizes, or any failed file write, marks the writer
 * failed. After that, writes are refused and close returns false. The destructor calls close, so a
 * file left open still gets its sizes.
 */
#include "platform/kit/wav_writer.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = kChannels * kBits / 8;

void put16(unsigned char* at, uint32_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* at, uint32_t v) {
    put16(at, v);
    put16(at + 2, v >> 16);
}

// Bytes 0 to 19 are fixed: the RIFF and WAVE tags, the fmt tag and its 16-byte length. The rest
// follows from dataBytes and the constants; for example, a dataBytes of 4000 gives a RIFF size of
// 4036 and a byte rate of 176,400.
void header(unsigned char (&h)[kHeaderBytes], uint32_t dataBytes) {
    const unsigned char fixed[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                   'f', 'm', 't', ' ', 16, 0, 0, 0};
    for (size_t i = 0; i < sizeof fixed; ++i) h[i] = fixed[i];
    put32(h + 4, 36 + dataBytes);
    put16(h + 20, 1);  // PCM
    put16(h + 22, kChannels);
    put32(h + 24, kRate);
    put32(h + 28, kRate * kFrameBytes);
    put16(h + 32, kFrameBytes);
    put16(h + 34, kBits);
    h[36] = 'd';
    h[37] = 'a';
    h[38] = 't';
    h[39] = 'a';
    put32(h + 40, dataBytes);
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
    unsigned char h[kHeaderBytes];
    header(h, 0);
    // The zero-size header holds the place until close rewrites it.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return !failed_;
}

bool WavWriter::write(const int16_t* frames, int count) {
    if (!file_ || failed_) return false;
    // The sizes of a RIFF file are 32 bits wide: frames beyond them are
    // refused rather than written under a wrong size.
    const uint64_t bytes = static_cast<uint64_t>(count) * kFrameBytes;
    // The limit is written as a subtraction so the check itself cannot wrap. Once a write is
    // refused, the writer stays failed.
    if (bytes > std::numeric_limits<uint32_t>::max() - kHeaderBytes - dataBytes_) {
        failed_ = true;
        return false;
    }
    unsigned char buffer[4096];
    for (int done = 0; done < count;) {
        // Blocks of up to 1024 frames, each sample written lowest byte first whatever the host's
        // byte order.
        const int n = std::min<int>(count - done, sizeof buffer / kFrameBytes);
        for (int i = 0; i < 2 * n; ++i)
            put16(buffer + 2 * i, static_cast<uint16_t>(frames[2 * done + i]));
        if (std::fwrite(buffer, kFrameBytes, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
            failed_ = true;
            return false;
        }
        done += n;
    }
    // The count grows only for a call whose frames all went out.
    dataBytes_ += static_cast<uint32_t>(bytes);
    return true;
}

bool WavWriter::close() {
    if (!file_) return false;
    bool ok = !failed_;
    unsigned char h[kHeaderBytes];
    header(h, dataBytes_);
    // The header is rewritten only when nothing failed. The file is closed either way, and a
    // failed fclose also makes close return false.
    ok = ok && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace kit
