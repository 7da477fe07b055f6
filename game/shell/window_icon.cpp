// The window's icon, drawn once.
#include "game/shell/window_icon.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kIconSize = 32;

// A leaf-green disc with a darker rim and a pale bundle on it: the traveller's
// luggage the game is about.
std::array<uint32_t, kIconSize * kIconSize> DrawIcon() {
    std::array<uint32_t, kIconSize * kIconSize> pixels{};
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const int dx = 2 * x - (kIconSize - 1), dy = 2 * y - (kIconSize - 1);
            const int d2 = dx * dx + dy * dy;  // in quarter pixels squared
            uint32_t colour = 0;
            if (d2 <= 31 * 31) colour = 0xFF2E7D32u;
            if (d2 <= 27 * 27) colour = 0xFF66BB6Au;
            const bool bundle = x >= 10 && x <= 21 && y >= 13 && y <= 22;
            const bool knot = x >= 14 && x <= 17 && y >= 9 && y <= 12;
            if (bundle || knot) colour = 0xFFF5E6C8u;
            if (bundle && (x == 10 || x == 21 || y == 13 || y == 22)) colour = 0xFF8D6E63u;
            pixels[size_t(y * kIconSize + x)] = colour;
        }
    }
    return pixels;
}

const std::array<uint32_t, kIconSize * kIconSize> kIcon = DrawIcon();

}  // namespace

const uint32_t* WindowIcon(int& size) {
    size = kIconSize;
    return kIcon.data();
}
