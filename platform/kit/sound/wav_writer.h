// Writes 16-bit stereo 44,100 Hz PCM as a RIFF WAVE file: the header goes out
// first with empty sizes, the frames as they come, and the sizes are filled in
// when the file is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kit {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file at path; false when it cannot be
    // written.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // Appends count interleaved frames (left, right); false once any write
    // has failed.
    bool write(const int16_t* frames, int count);
    // Fills in the sizes and closes the file; false when any step failed.
    bool close();

private:
    std::FILE* file_ = nullptr;
    uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace kit
