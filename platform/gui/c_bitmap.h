// Role: a picture of the view kit, decoded to RGBA from one of the library's
// embedded PNG resources. Reference counted: it is made holding one
// reference, whoever keeps it takes another with remember(), and the last
// forget() deletes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gui/c_rect.h"

class CDrawContext;

class CBitmap {
public:
    // A resource that is missing or does not decode gives an empty bitmap,
    // 0 by 0, that draws nothing.
    explicit CBitmap(int resourceId);
    CBitmap(int width, int height, std::vector<uint8_t> rgba);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Pixel (x, y), inside the bitmap, as bytes R, G, B, A.
    const uint8_t* pixelAt(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }

    // The part at source offset src into dest, keeping transparency.
    void draw(CDrawContext* context, const CRect& dest, CPoint src = {}) const;

    void remember() { ++references; }
    void forget();

private:
    ~CBitmap() = default;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    int references = 1;
};
