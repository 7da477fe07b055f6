// Role: the kit's picture file reader: PNG files of every colour type and
// bit depth decoded through libpng into a Picture (8 bits a channel, straight
// alpha; pictures without an alpha channel or transparency chunk are opaque).
#pragma once

#include <string>

#include "platform/kit/compositor.h"

namespace kit {

// Decodes the PNG file at path (exactly as given) into picture. False, with
// picture left empty, when the file is missing, is no valid PNG, or declares
// a side longer than the back buffer's 2,048 pixels.
bool ReadPng(const std::string& path, Picture& picture);

}  // namespace kit
