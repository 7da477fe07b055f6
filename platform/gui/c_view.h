// Role: the base of everything the view kit shows in a frame: a rectangle
// that draws itself and may take the mouse.
#pragma once

#include "platform/gui/c_rect.h"

class CDrawContext;
class CFrame;

class CView {
public:
    explicit CView(const CRect& size) : size(size) {}
    virtual ~CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    virtual void draw(CDrawContext* context) = 0;

    // Views that take the mouse get a gesture's press, moves and release.
    virtual bool isMouseEnabled() const { return false; }
    virtual void onMouseDown(CPoint) {}
    virtual void onMouseMoved(CPoint) {}
    virtual void onMouseUp(CPoint) {}

    void setDirty(bool on = true) { dirty = on; }
    bool isDirty() const { return dirty; }
    CRect getViewSize() const { return size; }

    // The frame the view was added to.
    void attach(CFrame* owner) { frame = owner; }
    CFrame* getFrame() const { return frame; }

protected:
    CRect size;
    bool dirty = false;
    CFrame* frame = nullptr;
};
