// Sample lists: a text file that maps note keys to sound files, which the kit
// loads into memory as PCM when a song names the list.
//
// Format: byte 0 is "K", bytes 1..8 are not examined; then entries of three
// words separated by any blank space: an octave (decimal), a note name (a
// lower-case letter c d e f g a b, then "+" or "-" to raise or lower it into
// the neighbouring octave) and a sound file name relative to the list's song.
#pragma once

constexpr char kSampleListMark = 'K';
constexpr int kSampleListHeaderBytes = 9;

// Loads the list at drive + folder + name into song slot slot. A file that
// cannot be read or does not start with "K" leaves the slot as it was.
// Otherwise the slot plays from the list, whose entries replace the earlier
// ones: reading stops at the first entry that does not start with a number or
// lacks a word, or after 99 entries; an entry whose note name is not a note,
// or whose words are too long (15 bytes for a note name, 255 for a file name),
// is passed over. A sound the kit cannot load is entered with the handle -1.
void LoadSampleList(const char* name, int slot, const char* drive, const char* folder);
