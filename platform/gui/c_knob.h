// Role: a round control: its face picture with a pointer line over it. The
// pointer stands at 225 degrees (down left) at value 0 and turns clockwise
// through 270 degrees to -45 degrees (down right) at value 1.
//
// Dragging is vertical and absolute: the value is the value at the press
// plus the upward distance from the press over 200 pixels, held within 0..1,
// and each change is reported to the listener.
#pragma once

#include "platform/gui/c_control.h"

class CBitmap;

class CKnob : public CControl {
public:
    static constexpr int kDragRange = 200;  // pixels for the whole range

    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* face);
    ~CKnob() override;

    // The distance of the pointer line's end from the edge of the face.
    void setInsetValue(int inset) { this->inset = inset; }

    void draw(CDrawContext* context) override;
    void onMouseDown(CPoint where) override;
    void onMouseMoved(CPoint where) override;
    void onMouseUp(CPoint where) override;

private:
    CBitmap* face;
    int inset = 0;
    bool dragging = false;
    int pressY = 0;
    float valueAtPress = 0.0f;
};
