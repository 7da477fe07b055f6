// Role: the platform's file names, which ignore case. The game and its songs
// name files as a case-blind file system would find them ("./DATA/STAGE0.fmf"
// for data/stage0.fmf); every open goes through ResolvePath first.
#pragma once

#include <string>

namespace kit {

// The path of an existing file or folder that path names when letters may
// differ in case: a leading "./" is dropped, the path is taken as it stands
// when it exists, else each part is looked up in its folder, the part with
// the same spelling first, else the first that matches ignoring case in
// sorted order. When nothing matches, path is answered unchanged (less its
// "./"), so that opening it fails with the usual error.
std::string ResolvePath(const std::string& path);

}  // namespace kit
