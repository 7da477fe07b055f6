// Damaged copies of the built plug-in, for the tests of loading it: its
// first bytes only, as a partly copied file holds them.
#pragma once

#include <cstddef>
#include <string>

// Lengths the copies are cut to: inside the ELF header's first page, inside
// the program's code, and far into it but short of the end.
constexpr size_t kPluginCutLengths[] = {1000, 20000, 100000};

// Writes the built plug-in's first `length` bytes to folder/cut-<length>.so
// and answers that path.
std::string WriteCutPlugin(const std::string& folder, size_t length);
