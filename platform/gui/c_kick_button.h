// Role: a push button over a two-frame picture: the upper frame while its
// value is 0, the lower one otherwise. While held its value is 1 with the
// pointer over it and 0 elsewhere; at the release it reports 1 if the
// pointer is over it, then always 0.
#pragma once

#include "platform/gui/c_control.h"

class CBitmap;

class CKickButton : public CControl {
public:
    // One frame of the picture is as high as size.
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* frames);
    ~CKickButton() override;

    void draw(CDrawContext* context) override;
    void onMouseDown(CPoint where) override;
    void onMouseMoved(CPoint where) override;
    void onMouseUp(CPoint where) override;

private:
    void show(float v);

    CBitmap* frames;
    bool held = false;
};
