// The song compiler: turns an MML song file into the event lists of a song
// slot, with event times in ticks. Main thread, before the audio timer runs.
#pragma once

#include <string>

// Resets song slot slot (0..9) and compiles the song file at path into it; a
// file that cannot be opened leaves the slot reset and not loaded. The files
// a song names are looked up beside it.
void CompileSong(const char* path, int slot);

// Compiles the bytes of a song file as CompileSong does; songPath names the
// file they came from.
void CompileSongText(const std::string& bytes, int slot, const std::string& songPath);
