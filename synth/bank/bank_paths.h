// Where the bank file lives: "Quorbel.patch" in the user's documents folder,
// and a file of the same name beside the plug-in library for the load command.
#pragma once

#include <string>

inline constexpr const char* kBankFileName = "Quorbel.patch";

// The documents folder as xdg-user-dir answers it: XDG_DOCUMENTS_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else $HOME, else the
// account's home folder. The folder is never created. Empty when no folder
// can be found.
std::string documentsFolder();

// documentsFolder() + "/Quorbel.patch", or empty when there is no folder.
std::string documentsBankPath();

// The absolute path of the file this code was loaded from, recorded when the
// library was loaded.
const std::string& moduleFilePath();

// The folder of moduleFilePath() + "/Quorbel.patch".
std::string libraryBankPath();
