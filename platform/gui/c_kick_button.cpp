// CKickButton: drawing its frame and the press, hold and release.
#include "platform/gui/c_kick_button.h"

#include "platform/gui/c_bitmap.h"

CKickButton::CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* frames)
    : CControl(size, listener, tag), frames(frames) {
    if (frames) frames->remember();
}

CKickButton::~CKickButton() {
    if (frames) frames->forget();
}

void CKickButton::draw(CDrawContext* context) {
    // The lower frame lies one button height down in the picture, so any non-zero value shifts the
    // source by size.height().
    if (frames) frames->draw(context, size, {0, value == 0.0f ? 0 : size.height()});
    setDirty(false);
}

void CKickButton::show(float v) {
    // The button is marked dirty only on a change, so moves that stay on the same side of its edge
    // cause no repaint.
    if (v == value) return;
    value = v;
    setDirty();
}

void CKickButton::onMouseDown(CPoint where) {
    held = true;
    beginEdit();
    show(size.contains(where) ? 1.0f : 0.0f);
}

void CKickButton::onMouseMoved(CPoint where) {
    if (held) show(size.contains(where) ? 1.0f : 0.0f);
}

void CKickButton::onMouseUp(CPoint where) {
    if (!held) return;
    held = false;
    // A release inside reports 1 and then 0, so the listener sees a full click; a release outside
    // reports only the 0.
    if (size.contains(where)) {
        value = 1.0f;
        reportValue();
    }
    value = 0.0f;
    setDirty();
    reportValue();
    endEdit();
}
