// The song compiler's number, length and note-letter readers.
#include "music/songs/mml_numbers.h"

#include <algorithm>
#include <cstdint>

#include "music/songs/song_store.h"

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Sums outside 0..kMaxSongLength are pinned to its ends, so a negative sum gives 0 and anything
// above 1 << 24 gives exactly 1 << 24.
int clampLength(int64_t ticks) { return static_cast<int>(std::clamp<int64_t>(ticks, 0, kMaxSongLength)); }

}  // namespace

// Stops after three digits and leaves a fourth unread for the next reader: "1234" gives 123 with
// "4" still waiting.
int ParseNumber(SongText& text) {
    int value = 0;
    for (int digits = 0; digits < 3; ++digits) {
        const int c = text.get();
        if (!isDigit(c)) {
            text.unget();
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Unlike ParseNumber, this keeps reading in groups of three, each group replacing the last: "1234"
// gives 4 and "123456" gives 456.
int ParseOptionalNumber(SongText& text) {
    int value = -1;
    for (;;) {
        int c = text.get();
        if (!isDigit(c)) {
            text.unget();
            return value;
        }
        value = c - '0';
        for (int digits = 1; digits < 3; ++digits) {
            c = text.get();
            if (!isDigit(c)) {
                text.unget();
                return value;
            }
            value = value * 10 + (c - '0');
        }
    }
}

// A fourth digit in a row starts a new group, and any non-digit closes the group, so "12345" gives
// 45 and "1 2" gives 2.
int ParseListNumber(SongText& text) {
    int value = -1;
    int groupDigits = 0;  // digits in the current group; 0 outside a group
    bool haveNumber = false;
    bool negative = false;
    for (;;) {
        const int c = text.get();
        if (c == SongText::kEnd || c == ',' || c == '\r') break;
        if (c == ')') {
            text.unget();
            break;
        }
        if (isDigit(c)) {
            if (groupDigits == 0 || groupDigits == 3) {
                value = 0;
                groupDigits = 0;
            }
            value = value * 10 + (c - '0');
            ++groupDigits;
            haveNumber = true;
            continue;
        }
        groupDigits = 0;
        if (c == '-') {
            negative = true;
        } else if (c == '/') {
            int skipped;
            do skipped = text.get();
            while (skipped != SongText::kEnd && skipped != '\n');
            // A comment ends the field only once a digit has been read; before that the field
            // carries on after the LF that the skip consumed.
            if (haveNumber || skipped == SongText::kEnd) break;
        }
    }
    return negative ? -value : value;
}

// Integer division comes before the dot factor: "8." gives 192 / 8 = 24, times 1.5 = 36, and "7"
// gives 27. An n above 192 yields 0.
int ParseLength(SongText& text, int defaultLength) {
    int c = text.get();
    if (c == '*') return ParseNumber(text);
    text.unget();
    const int n = ParseNumber(text);
    if (n > 0) {
        static constexpr double kDotted[] = {1.0, 1.5, 1.75, 1.875};
        int dots = 0;
        while (dots < 3) {
            c = text.get();
            if (c != '.') {
                text.unget();
                break;
            }
            ++dots;
        }
        return static_cast<int>(static_cast<double>(TICKS_PER_WHOLE_NOTE / n) * kDotted[dots]);
    }
    c = text.get();
    // A bare dot stretches the default: 48 becomes 72.
    if (c == '.') return clampLength(static_cast<int64_t>(defaultLength * 1.5));
    text.unget();
    return defaultLength;
}

// The sum is kept in 64 bits before clamping, so three large lengths cannot overflow. Example:
// "4^8" with default 48 gives 48 + 24 = 72. A third "^" is left unread.
int ParseLengthSum(SongText& text, int defaultLength) {
    int64_t sum = ParseLength(text, defaultLength);
    for (int additions = 0; additions < 2; ++additions) {
        const int c = text.get();
        if (c != '^') {
            text.unget();
            break;
        }
        sum += ParseLength(text, defaultLength);
    }
    return sum == 0 ? defaultLength : clampLength(sum);
}

bool IsNoteLetter(int byte) { return (byte >= 'a' && byte <= 'g') || (byte >= 'A' && byte <= 'G'); }

int ParseNoteLetter(SongText& text, int letter) {
    static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // a to g
    // OR with 0x20 turns an ASCII capital into its lower-case letter, so "C" indexes like "c" and
    // gives 0.
    int note = kSemitones[(letter | 0x20) - 'a'];
    const int c = text.get();
    if (c == '#' || c == '+') {
        // The wrap stays in the same octave number: "b#" gives 0 and "c-" gives 11.
        note = note == 11 ? 0 : note + 1;
    } else if (c == '-') {
        note = note == 0 ? 11 : note - 1;
    } else {
        text.unget();
    }
    return note;
}
