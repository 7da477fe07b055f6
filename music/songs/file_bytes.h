// Reading a whole data file into memory, as the song compiler and the sample
// loaders read theirs.
#pragma once

#include <string>

// The bytes of the file at path (looked up without regard to case); false
// when it cannot be opened or read, or is no regular file.
bool ReadFileBytes(const std::string& path, std::string& bytes);
