// Role: a view the user changes with the mouse. It holds a tag and a value,
// tells its listener when the user changes the value, and brackets every
// mouse gesture with begin-edit and end-edit through the frame's editor.
#pragma once

#include <cstdint>

#include "platform/gui/c_view.h"

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener, int32_t tag)
        : CView(size), listener(listener), tag(tag) {}

    int32_t getTag() const { return tag; }
    float getValue() const { return value; }
    // Stored as given; a control clamps only where it draws or drags.
    void setValue(float v) { value = v; }

    bool isMouseEnabled() const override { return true; }

protected:
    void beginEdit();
    void endEdit();
    void reportValue() {
        if (listener) listener->valueChanged(this);
    }

    CControlListener* listener;
    int32_t tag;
    float value = 0.0f;
};
