// The text of a song file as the compiler reads it: one byte at a time from
// the start, with a put-back of the byte just read. The text ends at the end
// of the file or at its first byte 0xFF.
#pragma once

#include <cstddef>
#include <string>

class SongText {
public:
    static constexpr int kEnd = -1;

    explicit SongText(const std::string& bytes);

    // The next byte (0..254), or kEnd at the end of the text.
    int get();
    // Puts back the byte the last get read; nothing when that was kEnd.
    void unget();
    // The offset of the next byte; seek goes back to an offset from it.
    size_t position() const { return pos_; }
    void seek(size_t position);

private:
    const std::string& bytes_;
    size_t end_;
    size_t pos_ = 0;
    bool lastWasByte_ = false;
};
