// CKnob: drawing the pointer over its face and turning with the mouse.
#include "platform/gui/c_knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gui/c_bitmap.h"
#include "platform/gui/c_draw_context.h"

namespace {

constexpr CColor kPointer{240, 200, 90, 255};

// A NaN value, which std::clamp would pass through, is mapped to 0.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* face)
    : CControl(size, listener, tag), face(face) {
    if (face) face->remember();
}

CKnob::~CKnob() {
    if (face) face->forget();
}

void CKnob::draw(CDrawContext* context) {
    if (face) face->draw(context, size);
    const double cx = size.left + size.width() / 2.0, cy = size.top + size.height() / 2.0;
    const double radius = std::min(size.width(), size.height()) / 2.0 - inset;
    // The angle runs from 225 degrees at 0 down to -45 at 1; for example, 0.5 gives 90, straight
    // up.
    const double angle = (225.0 - 270.0 * clamp01(value)) * std::numbers::pi / 180.0;
    // Screen y grows downward, so the sine is subtracted to keep angles counterclockwise from the
    // right.
    context->drawLine(cx, cy, cx + radius * std::cos(angle), cy - radius * std::sin(angle), kPointer);
    setDirty(false);
}

void CKnob::onMouseDown(CPoint where) {
    dragging = true;
    pressY = where.y;
    valueAtPress = clamp01(value);
    beginEdit();
}

void CKnob::onMouseMoved(CPoint where) {
    if (!dragging) return;
    // The value is measured from the press; for example, 0.2 at the press and 50 pixels up gives
    // 0.2 + 50 / 200 = 0.45.
    const float v = clamp01(valueAtPress + float(pressY - where.y) / kDragRange);
    if (v == value) return;
    value = v;
    setDirty();
    reportValue();
}

void CKnob::onMouseUp(CPoint where) {
    if (!dragging) return;
    // The release position is applied as a last move before the edit ends, so a release away from
    // the last move still counts.
    onMouseMoved(where);
    dragging = false;
    endEdit();
}
