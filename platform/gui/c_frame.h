// Role: the view kit's window. It composes its background and its views, in
// the order they were added, into an off-screen picture and shows that
// picture in an X11 child window of the parent the host gave. With no parent,
// or no X display to reach, it has no window and composes off screen only.
//
// The frame's window is served in idle(): waiting X events are read there
// and handed to the mouse entry points, which tests also call directly. A
// gesture belongs to the control it was pressed on until the release.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/c_draw_context.h"
#include "platform/gui/c_rect.h"

class CBitmap;
class CView;
class VSTGUIEditorInterface;
class X11Connection;

class CFrame {
public:
    // parent is the host's X window id cast to a pointer, or null.
    CFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor);
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    void setBackground(CBitmap* bitmap);
    // The frame owns the view from now on.
    void addView(CView* view);

    // Handles the window's waiting events, then repaints if any view is dirty.
    void idle();
    // Draws the whole frame at once; into context when one is given (it is
    // then not shown), else into the frame's own picture, which is shown.
    void draw(CDrawContext* context = nullptr);

    void onMouseDown(CPoint where);
    void onMouseMoved(CPoint where);
    void onMouseUp(CPoint where);

    VSTGUIEditorInterface* getEditor() const { return editor; }
    const CDrawContext& getSurface() const { return surface; }
    // The frame's X window, 0 when it has none.
    uint32_t getWindow() const { return window; }

private:
    void compose(CDrawContext* context);
    void present(bool always);
    void handleEvents();

    CRect size;
    VSTGUIEditorInterface* editor;
    CBitmap* background = nullptr;
    std::vector<std::unique_ptr<CView>> views;
    CView* mouseTarget = nullptr;
    CDrawContext surface;

    std::unique_ptr<X11Connection> display;
    uint32_t window = 0;
    std::vector<uint32_t> shown;  // the pixels last put on the window
};
