// Reading a whole data file into memory, as the song compiler, the sample
// loaders and the WAVE reader read theirs.
#pragma once

#include <string>

namespace kit {

// The bytes of the file at path (looked up without regard to case); false
// when it cannot be opened or read, or is no regular file.
bool ReadFileBytes(const std::string& path, std::string& bytes);

}  // namespace kit
