// The compositor's drawing of pictures and rectangles with transparency and
// blending.
#include "platform/kit/compositor.h"

#include <algorithm>
#include <cstdint>

namespace kit {
namespace {

// Clamps blend to 0..255. kBlendOff (256) and anything larger both count as 255, full strength,
// and anything negative counts as 0.
int BlendFactor(int blend) { return std::clamp(blend, 0, 255); }

// round(v / 255) for v >= 0.
inline uint32_t Div255(uint32_t v) { return (v + 127) / 255; }

// Blends one source colour into dst at opacity a (0..255), channel by channel. At a 0 dst is left
// as it is. At a 255 the formula would give the source colour exactly and alpha 255, so that case
// writes it directly and drops any alpha bits carried in rgb.
inline void Put(Picture& target, uint32_t& dst, uint32_t rgb, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = 0xFF000000u | (rgb & 0xFFFFFFu);
        return;
    }
    const uint32_t na = 255 - a;
    uint32_t out = 0;
    // Shifts 0, 8 and 16 walk blue, green and red; alpha is worked out separately below.
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (rgb >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        // For example, s = 255, d = 0 and a = 128 give (32640 + 127) / 255 = 128.
        out |= Div255(s * a + d * na) << shift;
    }
    // A target with alpha gathers coverage. At a = 128, dst alpha 255 gives 128 + 127 = 255 and
    // dst alpha 0 gives 128.
    const uint32_t outAlpha = target.hasAlpha ? a + Div255((dst >> 24) * na) : 255u;
    dst = (outAlpha << 24) | out;
}

// Clips a w x h rectangle placed at (x, y) of target and read from (sx, sy)
// of a sw x sh source. False when nothing is left.
bool Clip(const Picture& target, int64_t& x, int64_t& y, int64_t& sx, int64_t& sy, int64_t& w, int64_t& h,
          int64_t sw, int64_t sh) {
    // Source edges are clipped first. A negative sx or sy cuts that many columns or rows off the
    // front and moves the target point along with them, so sx = -3, w = 10 gives w = 7, x + 3 and
    // sx = 0. Target edges then do the same in the other direction. The arithmetic is 64-bit, so
    // sums of large int coordinates cannot overflow.
    if (sx < 0) { w += sx; x -= sx; sx = 0; }
    if (sy < 0) { h += sy; y -= sy; sy = 0; }
    w = std::min(w, sw - sx);
    h = std::min(h, sh - sy);
    if (x < 0) { w += x; sx -= x; x = 0; }
    if (y < 0) { h += y; sy -= y; y = 0; }
    w = std::min<int64_t>(w, target.width - x);
    h = std::min<int64_t>(h, target.height - y);
    return w > 0 && h > 0;
}

}  // namespace

void ComposeRect(Picture& target, int x, int y, const Picture& source, int srcX, int srcY, int w, int h,
                 bool transparent, int blend) {
    int64_t dx = x, dy = y, sx = srcX, sy = srcY, cw = w, ch = h;
    if (!Clip(target, dx, dy, sx, sy, cw, ch, source.width, source.height)) return;
    const uint32_t factor = static_cast<uint32_t>(BlendFactor(blend));
    for (int64_t j = 0; j < ch; ++j) {
        const uint32_t* from = source.pixels.data() + (sy + j) * source.width + sx;
        uint32_t* to = target.pixels.data() + (dy + j) * target.width + dx;
        if (factor == 255 && !transparent) {
            // The common opaque copy: the same result as below, in one pass.
            for (int64_t i = 0; i < cw; ++i) to[i] = 0xFF000000u | from[i];
            continue;
        }
        for (int64_t i = 0; i < cw; ++i) {
            const uint32_t own = transparent ? from[i] >> 24 : 255u;
            // Opacity is the pixel's own alpha when transparent is set, else 255, then scaled by
            // the factor. Alpha 200 at blend 128 gives Div255(25600) = 100.
            Put(target, to[i], from[i], factor == 255 ? own : Div255(own * factor));
        }
    }
}

void ComposeMask(Picture& target, int x, int y, const uint8_t* mask, int pitch, int w, int h, uint32_t rgb,
                 int blend) {
    int64_t dx = x, dy = y, sx = 0, sy = 0, cw = w, ch = h;
    // The mask is its own w x h source, so only the target edges clip it; a negative x or y moves
    // sx or sy into the mask.
    if (!Clip(target, dx, dy, sx, sy, cw, ch, w, h)) return;
    const uint32_t factor = static_cast<uint32_t>(BlendFactor(blend));
    for (int64_t j = 0; j < ch; ++j) {
        // Rows step by pitch, not by w, so a mask whose rows are padded is read row by row as laid
        // out.
        const uint8_t* row = mask + (sy + j) * pitch;
        for (int64_t i = 0; i < cw; ++i)
            Put(target, target.at(int(dx + i), int(dy + j)), rgb, Div255(uint32_t(row[sx + i]) * factor));
    }
}

void FillPicture(Picture& picture, uint32_t argb) { std::fill(picture.pixels.begin(), picture.pixels.end(), argb); }

}  // namespace kit
