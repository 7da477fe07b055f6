#include "number_text.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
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
    char digits[16] = "";
    if (value != 0) std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    putText(digits, text, maxLen);
}

void float2string(float value, char* text, VstInt32 maxLen) {
    if (!std::isfinite(value)) {
        putText(kNumberTooWide, text, maxLen);
        return;
    }
    if (value == 0.0f) value = 0.0f;
    // The exact decimal expansion of a float ends well within 160 digits, so
    // cutting this text truncates without any rounding.
    char full[512];
    std::snprintf(full, sizeof full, "%.160f", static_cast<double>(value));
    const char* point = std::strchr(full, '.');
    const bool pointFits = point - full + 1 <= maxLen;
    putText(pointFits ? std::string(full, static_cast<size_t>(maxLen)) : std::string(kNumberTooWide), text,
            maxLen);
}
