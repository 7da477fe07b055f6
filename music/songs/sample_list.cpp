// LoadSampleList: a list file's words read into note keys and their sounds.
#include "music/songs/sample_list.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "music/songs/song_store.h"
#include "platform/kit/file_bytes.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

// A note name or file name longer than these limits makes its entry be passed over.
constexpr size_t kNoteNameBytes = 15;
constexpr size_t kFileNameBytes = 255;

// The words of the list text, read the way "%d %s %s" reads them.
class Words {
public:
    // Clamping the start position lets a text shorter than the header yield no words instead of
    // reading out of range.
    Words(const std::string& text, size_t from) : text_(text), pos_(std::min(from, text.size())) {}

    // A decimal int with an optional sign; false when none starts here.
    bool number(int64_t& value) {
        skipBlanks();
        size_t at = pos_;
        bool negative = false;
        // A sign counts only when a digit follows it directly. A lone "+" returns false without
        // consuming the sign.
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) negative = text_[at++] == '-';
        if (at >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at]))) return false;
        value = 0;
        for (; at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at])); ++at)
            value = std::min<int64_t>(value * 10 + (text_[at] - '0'), INT32_MAX);
        if (negative) value = -value;
        pos_ = at;
        return true;
    }

    // The next word; empty at the end of the text.
    std::string word() {
        skipBlanks();
        const size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return text_.substr(start, pos_ - start);
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    const std::string& text_;
    size_t pos_;
};

// Semitone of a lower-case note letter, -1 for any other byte.
int semitone(char letter) {
    // Only lower-case letters match. A note name such as "C" gives -1, so its entry is passed
    // over.
    switch (letter) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
    default: return -1;
    }
}

}  // namespace

void LoadSampleList(const char* name, int slot, const char* drive, const char* folder) {
    if (slot < 0 || slot >= kSongSlotCount) return;
    const std::string base = std::string(drive) + folder;
    std::string text;
    if (!kit::ReadFileBytes(base + name, text) || text.empty() || text[0] != kSampleListMark) return;

    SongSlot& s = gSongSlots[slot];
    s.sampleSource = SOURCE_LIST;
    // The count restarts at 0, so new entries overwrite the earlier tables from index 0.
    s.listCount = 0;
    Words words(text, kSampleListHeaderBytes);
    while (s.listCount < kSampleListEntries) {
        int64_t octave;
        if (!words.number(octave)) break;
        const std::string note = words.word();
        const std::string file = words.word();
        if (note.empty() || file.empty()) break;
        int key = semitone(note[0]);
        // A passed-over entry has already consumed its three words, so reading continues with the
        // next triple, and it does not count toward the 99 entries.
        if (key < 0 || note.size() > kNoteNameBytes || file.size() > kFileNameBytes) continue;
        // The accidental can leave the octave: "b+" in octave 4 gives 11 + 1 + 48 = 60, the same
        // key as c of octave 5, and "c-" in octave 4 gives 47.
        if (note.size() > 1 && note[1] == '+') ++key;
        if (note.size() > 1 && note[1] == '-') --key;
        // The octave can be as large as INT32_MAX, so the key is formed in 64 bits and
        // range-checked before it is narrowed to int16.
        const int64_t fullKey = key + 12 * octave;
        if (fullKey < INT16_MIN || fullKey > INT16_MAX) continue;

        const int i = s.listCount++;
        s.listKeys[i] = static_cast<int16_t>(fullKey);
        const int handle = kit::LoadPcm(base + file);
        // Channels starts at 1, so mono is stored unless PcmFormat sets it. Bits and rate are read
        // but not kept.
        int channels = 1, bits = 0, rate = 0;
        kit::PcmFormat(handle, channels, bits, rate);
        s.listHandles[i] = handle;
        s.listFrameCounts[i] = kit::PcmFrames(handle);
        s.listChannelCounts[i] = channels;
    }
}
