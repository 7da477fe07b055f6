// Role: the view kit's drawing surface, an off-screen RGBA picture that views
// draw into and the frame presents. Every drawing operation is clipped to the
// surface, so a view may draw partly or wholly outside it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/c_rect.h"

class CBitmap;

struct CColor {
    uint8_t r, g, b, a;
};

class CDrawContext {
public:
    CDrawContext(int width, int height);
    virtual ~CDrawContext() = default;

    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // The part of bitmap starting at source offset src, drawn into dest and
    // blended by its alpha; only pixels inside both the bitmap and the
    // surface are touched.
    virtual void drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint src);

    // A line about two pixels wide from one point to the other, in pixel
    // units (pixel x covers x to x + 1).
    void drawLine(double x0, double y0, double x1, double y1, CColor color);

    void fill(CColor color);

    // Pixel (x, y) as bytes R, G, B, A; the surface is row by row, 4 bytes a pixel.
    const std::vector<uint8_t>& pixels() const { return rgba; }
    CColor pixel(int x, int y) const;

private:
    void blend(int x, int y, const uint8_t* src);

    int width;
    int height;
    std::vector<uint8_t> rgba;
};
