// Text in the editor's 8 x 8 bitmap font. The glyph sheet holds the cell of
// character code c at x = (c mod 16) * 8, y = (c div 16) * 8 + 8; only codes
// 33 to 126 have glyphs. Every byte takes 8 pixels; bytes without a glyph
// (blanks, codes outside 33 to 126) leave their cell empty.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gui/c_rect.h"

class CBitmap;
class CDrawContext;

void drawText(CDrawContext* context, const CBitmap& sheet, int x, int y, std::string_view text);

// A value's text centred under a 24 x 24 control: n characters start at
// x = left + 12 - 4n, y = top + 24. An empty text draws nothing.
void drawValueText(CDrawContext* context, const CBitmap& sheet, const CRect& control, std::string_view text);

// The integer a single-precision product truncates to, held within the int
// range; none for NaN.
std::optional<int> truncated(float product);

// "%d" of the truncated value * scale; empty for NaN.
std::string numberText(float value, float scale);

// The name at the truncated value * scale; empty when that is no index of names.
std::string nameText(float value, float scale, std::span<const char* const> names);
