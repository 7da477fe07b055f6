// DISP: the editor's lower panel in the bitmap font: the section labels, the
// current program's name, the values of the knobs 58 to 96 and the type
// names of the switches. It keeps no text of its own and reads the editor's
// tables and the plug-in on every draw.
#pragma once

#include "platform/gui/c_control.h"
#include "platform/gui/c_view.h"

class AudioEffect;
class CBitmap;

class DISP : public CView {
public:
    DISP(const CRect& size, CBitmap* sheet, AudioEffect* effect, CControl* const* knobs,
         CControl* const* kickButtons, const float* switchState);
    ~DISP() override;

    void draw(CDrawContext* context) override;

private:
    CBitmap* fontSheet;
    AudioEffect* effect;
    CControl* const* knobs;
    CControl* const* kickButtons;
    const float* switchState;
};
