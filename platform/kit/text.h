// Role: the kit's text: UTF-8 strings drawn into the draw target in one
// default font, a Japanese gothic face found through fontconfig, rendered
// without smoothing so that it scales like the pictures. With no font found
// text is simply not drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The default font: size in pixels, thickness 1 (the only one used) for the
// normal weight.
void SetFont(int size, int thickness);

// Draws text with its top-left corner at (x, y) of the draw target in the
// colour rgb (0xRRGGBB), opaque where the glyphs are.
void DrawText(int x, int y, const std::string& text, uint32_t rgb);

// The file of a font that covers Japanese, as fontconfig finds it; empty when
// there is none.
std::string FindJapaneseFont();

// Text as the font renders it, for the kit's own drawing (the menu bar's
// labels): a coverage mask, 0 or 255 a pixel.
struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height
};

// text rendered at size pixels, kept for later calls; null for an empty text
// or when there is no font.
const GlyphMask* RenderGlyphMask(const std::string& text, int size);

// Closes the font and forgets what was rendered.
void ReleaseFont();

}  // namespace kit
