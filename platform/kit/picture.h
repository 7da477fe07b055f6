// Role: the kit's pictures by handle, the draw target and the drawing calls
// the game makes (over the compositor). Handles are ints from 1 up; 0 is never
// a handle and -1 means failure; drawing from or into an unknown handle does
// nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/compositor.h"

namespace kit {

// A new w x h picture, cleared to opaque black, that can be drawn into
// (a draw target); with alpha it keeps an alpha channel. -1 for a size below 1.
int MakeScreen(int w, int h, bool alpha);

// Loads the PNG picture that path names (looked up without regard to case).
// -1 when it is missing or unreadable (see ReadPng, png_picture.h).
int LoadPicture(const std::string& path);

// Releases one picture, or every picture. The draw target is dropped with its picture.
void DeletePicture(int handle);
void DeleteAllPictures();

// The picture behind handle, or null.
Picture* FindPicture(int handle);

// Selects the picture later drawing goes into. 0, or -1 for an unknown handle
// (the target is then unchanged).
int SetDrawTarget(int handle);
int DrawTarget();

// Clears the draw target to opaque black.
void ClearDrawTarget();

// Draws picture handle whole, or its rectangle (srcX, srcY, w, h), with its
// top-left corner at (x, y) of the draw target; with transparent its alpha
// counts, without it is drawn opaque. The blend factor applies to both.
void DrawPicture(int x, int y, int handle, bool transparent);
void DrawPictureRect(int x, int y, int srcX, int srcY, int w, int h, int handle, bool transparent);

// The blend factor of later drawing: 0 .. 255 scales every drawn pixel's
// opacity by alpha / 255 (more than 255 counts as 255); kBlendOff (256), the
// start value, draws at full opacity.
void SetBlendAlpha(int alpha);
int BlendAlpha();

}  // namespace kit
