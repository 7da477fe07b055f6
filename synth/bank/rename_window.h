// The rename window, one per process: it shows the name of the program that
// was current when it opened and, on OK, stores the typed name and the
// parameters captured at opening into that very program and saves the bank.
#pragma once

#include <string>

#include "synth/bank/program_bank.h"

// The rename field takes at most this many bytes.
constexpr size_t kRenameFieldBytes = 23;

// Opens the window for program, with the instance's live params, unless one
// is open already. When the window cannot open, nothing stays marked open.
void openRenameWindow(int program, const float (&params)[kNumParams]);

// Whether a rename window is open in this process.
bool renameWindowOpen();

// The longest prefix of text within maxBytes that does not cut a UTF-8
// character in two.
std::string utf8Prefix(const std::string& text, size_t maxBytes);
