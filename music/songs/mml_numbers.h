// The number, length and note readers of the song compiler. Each reads from
// the byte after its command and puts back the first byte that is not its own.
// Lengths are in ticks, 192 to a whole note.
#pragma once

#include "music/songs/song_text.h"

// Longest length and latest time a song can reach: ten thousand whole notes
// in a track are far beyond any real song, and the limits keep every sum of
// times well inside an int.
constexpr int kMaxSongLength = 1 << 24;
constexpr int kMaxSongTime = 1 << 29;

// Up to three decimal digits; 0 when there is none. No sign.
int ParseNumber(SongText& text);

// Up to three digits, -1 when there is none; further digits right behind
// three start a new number that replaces the first.
int ParseOptionalNumber(SongText& text);

// One field of a definition list: it ends at "," or CR (both read), at ")"
// (put back, so every further field of the list reads -1) or at the end of
// the text; LF and other bytes inside are skipped and "/" starts a comment up
// to LF. The value is the last group of up to three digits, negated when a
// "-" stands anywhere in the field; -1 without a digit.
int ParseListNumber(SongText& text);

// "*" and raw ticks; n and up to three dots (192 / n, times 1.5, 1.75,
// 1.875); or the default length, times 1.5 with one dot.
int ParseLength(SongText& text, int defaultLength);

// A length and up to two "^" additions; a sum of 0 gives the default.
int ParseLengthSum(SongText& text, int defaultLength);

// Semitone 0..11 of letter (a to g, either case) and its accidental: "#" or
// "+" raises, "-" lowers, wrapping within the octave.
int ParseNoteLetter(SongText& text, int letter);

// Whether byte is a note letter a to g in either case.
bool IsNoteLetter(int byte);
