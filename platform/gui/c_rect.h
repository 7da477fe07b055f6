// Role: the view kit's geometry, in window pixels with the origin at the top
// left. A rectangle holds its left and top edges and excludes right and bottom.
#pragma once

struct CPoint {
    int x = 0;
    int y = 0;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};
