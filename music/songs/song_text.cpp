// SongText: reading, putting back and seeking.
#include "music/songs/song_text.h"

#include <algorithm>

// find gives npos when there is no 0xFF, so min falls back to the size; the string is held by
// reference and must outlive the object.
SongText::SongText(const std::string& bytes)
    : bytes_(bytes), end_(std::min(bytes.find('\xFF'), bytes.size())) {}

int SongText::get() {
    lastWasByte_ = pos_ < end_;
    if (!lastWasByte_) return kEnd;
    return static_cast<unsigned char>(bytes_[pos_++]);
}

void SongText::unget() {
    if (lastWasByte_) --pos_;
    lastWasByte_ = false;
}

void SongText::seek(size_t position) {
    pos_ = std::min(position, end_);
    lastWasByte_ = false;
}
