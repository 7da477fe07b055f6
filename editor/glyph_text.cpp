// Text in the bitmap font: drawing a string or a control's value, and the number
// and name texts the panels show.
#include "editor/glyph_text.h"

#include <cmath>
#include <limits>

#include "platform/gui/c_bitmap.h"

void drawText(CDrawContext* context, const CBitmap& sheet, int x, int y, std::string_view text) {
    for (const char ch : text) {
        // Going through unsigned char keeps bytes above 127 positive, so they fall outside 33 to
        // 126 and draw nothing.
        const int c = static_cast<unsigned char>(ch);
        // For A, code 65, the source cell is x = 1 * 8 = 8, y = 4 * 8 + 8 = 40.
        if (c >= 33 && c <= 126) sheet.draw(context, {x, y, x + 8, y + 8}, {(c % 16) * 8, (c / 16) * 8 + 8});
        x += 8;
    }
}

void drawValueText(CDrawContext* context, const CBitmap& sheet, const CRect& control, std::string_view text) {
    if (text.empty()) return;
    // A three-character text starts at left + 12 - 12 = left, spanning the 24 pixels of the
    // control.
    drawText(context, sheet, control.left + 12 - 4 * int(text.size()), control.top + 24, text);
}

std::optional<int> truncated(float product) {
    if (std::isnan(product)) return std::nullopt;
    const double p = product;
    // The limits are compared in double, where the int limits are exact, because converting an
    // out-of-range value to int is undefined behaviour.
    if (p >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (p <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(p);
}

std::string numberText(float value, float scale) {
    const auto n = truncated(value * scale);
    return n ? std::to_string(*n) : std::string();
}

std::string nameText(float value, float scale, std::span<const char* const> names) {
    const auto n = truncated(value * scale);
    // Negative and too-large indices both give the empty text, as NaN does.
    if (!n || *n < 0 || size_t(*n) >= names.size()) return {};
    return names[size_t(*n)];
}
