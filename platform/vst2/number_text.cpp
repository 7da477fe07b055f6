// int2string and float2string; a number that does not fit is written as
// kNumberTooWide.
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

void putText(const std::string& s, char* text, VstInt32 maxLen) {
    const std::string fitting = s.size() <= static_cast<size_t>(maxLen) ? s : std::string(kNumberTooWide);
    const size_t n = std::min(fitting.size(), static_cast<size_t>(maxLen));
    std::memcpy(text, fitting.data(), n);
    text[n] = 0;
}

}  // namespace

void int2string(VstInt32 value, char* text, VstInt32 maxLen) {
    char digits[16];
    char* end = digits;
    if (value != 0) end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    putText(std::string(digits, end), text, maxLen);
}

void float2string(float value, char* text, VstInt32 maxLen) {
    if (!std::isfinite(value)) {
        putText(kNumberTooWide, text, maxLen);
        return;
    }
    if (value == 0.0f) value = 0.0f;
    // The exact decimal expansion of a float ends well within 160 digits, so
    // cutting this text truncates without any rounding. to_chars writes a
    // point whatever locale the host has set.
    char full[512];
    char* end = std::to_chars(full, full + sizeof full, static_cast<double>(value),
                              std::chars_format::fixed, 160).ptr;
    const char* point = std::find(full, end, '.');
    const bool pointFits = point != end && point - full + 1 <= maxLen;
    putText(pointFits ? std::string(full, static_cast<size_t>(maxLen)) : std::string(kNumberTooWide), text,
            maxLen);
}
