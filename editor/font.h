// FONT: the editor's upper panel in the bitmap font: the title, the heads of
// the operator table, the values of the voice-wide and operator knobs, noise
// and polyphony, and the key-sync state. It keeps no text of its own and
// reads the editor's tables on every draw.
#pragma once

#include "platform/gui/c_control.h"
#include "platform/gui/c_view.h"

class CBitmap;

class FONT : public CView {
public:
    FONT(const CRect& size, CBitmap* sheet, CControl* const* knobs, CControl* const* kickButtons,
         const float* switchState);
    ~FONT() override;

    void draw(CDrawContext* context) override;

private:
    CBitmap* fontSheet;
    CControl* const* knobs;
    CControl* const* kickButtons;
    const float* switchState;
};
