// CDrawContext: filling, alpha-blended pictures and lines, each clipped.
#include "platform/gui/c_draw_context.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/c_bitmap.h"

// A negative size is raised to 0, giving an empty surface; otherwise every pixel starts as 0, 0,
// 0, 0.
CDrawContext::CDrawContext(int width, int height)
    : width(std::max(width, 0)), height(std::max(height, 0)), rgba(size_t(this->width) * this->height * 4, 0) {}

CColor CDrawContext::pixel(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void CDrawContext::fill(CColor c) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
}

namespace {

// Source over: the surface stays opaque wherever it was.
inline void blendPixel(uint8_t* dst, const uint8_t* src) {
    const int a = src[3];
    if (a == 0) return;
    if (a == 255) {
        std::copy(src, src + 4, dst);
        return;
    }
    // Each colour channel is blended with rounding; for example, a = 128, src 255 and dst 0 give
    // (32640 + 0 + 127) / 255 = 128.
    for (int i = 0; i < 3; ++i) dst[i] = uint8_t((src[i] * a + dst[i] * (255 - a) + 127) / 255);
    // The new alpha is a plus what remains of dst, so an opaque dst gives a + (255 - a) = 255.
    dst[3] = uint8_t(a + (dst[3] * (255 - a) + 127) / 255);
}

}  // namespace

void CDrawContext::blend(int x, int y, const uint8_t* src) { blendPixel(&rgba[(size_t(y) * width + x) * 4], src); }

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint src) {
    // Clip the destination to the surface, then the source to the bitmap.
    const long x0 = std::max<long>({dest.left, 0L, long(dest.left) - src.x});
    const long y0 = std::max<long>({dest.top, 0L, long(dest.top) - src.y});
    // Each end is the smallest of the dest edge, the surface size and where the bitmap runs out;
    // for example, dest.left 10, src.x 4 and a bitmap 20 wide end at 26.
    const long x1 = std::min<long>({dest.right, long(width), long(dest.left) - src.x + bitmap.getWidth()});
    const long y1 = std::min<long>({dest.bottom, long(height), long(dest.top) - src.y + bitmap.getHeight()});
    for (long y = y0; y < y1; ++y) {
        // Surface column x0 maps to bitmap column x0 - dest.left + src.x, and both rows are then
        // walked in step.
        const uint8_t* from = bitmap.pixelAt(int(x0 - dest.left + src.x), int(y - dest.top + src.y));
        uint8_t* to = &rgba[(size_t(y) * width + size_t(x0)) * 4];
        for (long x = x0; x < x1; ++x, from += 4, to += 4) blendPixel(to, from);
    }
}

void CDrawContext::drawLine(double x0, double y0, double x1, double y1, CColor color) {
    constexpr double kHalfWidth = 0.9;
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // The scanned box is the segment's bounds widened by one pixel each way, which covers the 0.9
    // half-width, then clipped to the surface.
    const int left = std::max(0, int(std::floor(std::min(x0, x1) - 1)));
    const int right = std::min(width, int(std::ceil(std::max(x0, x1) + 1)));
    const int top = std::max(0, int(std::floor(std::min(y0, y1) - 1)));
    const int bottom = std::min(height, int(std::ceil(std::max(y0, y1) + 1)));
    const uint8_t src[4] = {color.r, color.g, color.b, color.a};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Distance from the pixel's centre to the segment.
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // t projects the pixel centre onto the segment and is clamped to its ends; a
            // zero-length segment uses its start, so it draws a dot.
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            const double ex = px - t * dx, ey = py - t * dy;
            // A pixel within 0.9 of the segment is blended whole, with no partial coverage, which
            // gives a line about 1.8 pixels wide.
            if (ex * ex + ey * ey <= kHalfWidth * kHalfWidth) blend(x, y, src);
        }
}
