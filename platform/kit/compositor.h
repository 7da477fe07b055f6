// Role: the kit's software compositor. Every drawing call of the game lands
// here, in plain memory, so that a frame is drawn alike with a window, under
// a dummy video driver or in a test.
//
// Pixels are 32-bit 0xAARRGGBB words with straight (not premultiplied)
// alpha, rows top to bottom, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct Picture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // a picture without alpha stays opaque when drawn into
    std::vector<uint32_t> pixels;  // width * height

    Picture() = default;
    Picture(int w, int h, bool alpha) : width(w), height(h), hasAlpha(alpha), pixels(size_t(w) * size_t(h)) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Blend factor meaning "no blending": the source is drawn at its own opacity.
constexpr int kBlendOff = 256;

// Draws the rectangle (srcX, srcY, w, h) of source with its top-left corner at
// (x, y) of target. The rectangle is clipped to source and the result to
// target; nothing outside either is read or written.
//
// Opacity a of a source pixel: 255 when transparent is false, else its alpha;
// then scaled by blend (0 .. 255; 256 or more counts as 255, below 0 as 0) as
// a * blend / 255, rounded. The target pixel becomes
// (src * a + dst * (255 - a)) / 255 per colour, rounded; a target without
// alpha stays opaque, one with alpha gets a + dstAlpha * (255 - a) / 255.
void ComposeRect(Picture& target, int x, int y, const Picture& source, int srcX, int srcY, int w, int h,
                 bool transparent, int blend);

// Draws an 8-bit coverage mask (0 nothing .. 255 full, pitch bytes a row) in
// the colour rgb (0xRRGGBB) at (x, y) of target, each pixel's coverage taken
// as the opacity and scaled by blend as above; clipped to target.
void ComposeMask(Picture& target, int x, int y, const uint8_t* mask, int pitch, int w, int h, uint32_t rgb,
                 int blend);

// Every pixel of picture := argb.
void FillPicture(Picture& picture, uint32_t argb);

}  // namespace kit
