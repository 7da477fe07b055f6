// CFrame: composing its views, presenting them in its X window and routing the
// mouse events to them.
#include "platform/gui/c_frame.h"

#include "platform/gui/c_bitmap.h"
#include "platform/gui/c_view.h"
#include "platform/gui/x11_connection.h"

CFrame::CFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor)
    : size(size), editor(editor), surface(size.width(), size.height()) {
    const auto parentWindow = uint32_t(reinterpret_cast<uintptr_t>(parent));
    if (parentWindow == 0) return;
    display = X11Connection::open();
    if (display) window = display->createChildWindow(parentWindow, size.width(), size.height());
    if (window == 0) display.reset();
}

CFrame::~CFrame() {
    views.clear();
    if (background) background->forget();
    // Disconnecting frees the window on the server, also when the host has
    // destroyed its parent already.
    display.reset();
}

void CFrame::setBackground(CBitmap* bitmap) {
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
}

void CFrame::addView(CView* view) {
    view->attach(this);
    view->setDirty();
    views.emplace_back(view);
}

void CFrame::compose(CDrawContext* context) {
    if (background) background->draw(context, {0, 0, background->getWidth(), background->getHeight()});
    for (const auto& v : views) {
        v->draw(context);
        v->setDirty(false);
    }
}

void CFrame::draw(CDrawContext* context) {
    if (context) {
        compose(context);
        return;
    }
    compose(&surface);
    present(false);
}

void CFrame::idle() {
    handleEvents();
    for (const auto& v : views)
        if (v->isDirty()) {
            draw();
            return;
        }
}

// Puts the picture on the window unless the window shows it already.
void CFrame::present(bool always) {
    if (!display) return;
    const std::vector<uint8_t>& rgba = surface.pixels();
    std::vector<uint32_t> words(rgba.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    if (!always && words == shown) return;
    shown = std::move(words);
    display->present(window, shown.data(), surface.getWidth(), surface.getHeight());
}

void CFrame::handleEvents() {
    if (!display) return;
    using Kind = XWindowEvent::Kind;
    std::vector<XWindowEvent> events;
    while (auto e = display->poll())
        if (e->window == window) events.push_back(std::move(*e));
    for (size_t i = 0; i < events.size(); ++i) {
        const XWindowEvent* e = &events[i];
        // Of moves in a row only the last counts: a drag is absolute.
        if (e->kind == Kind::Motion && i + 1 < events.size() && events[i + 1].kind == Kind::Motion) continue;
        switch (e->kind) {
        case Kind::Expose:
            if (shown.empty()) draw();
            else present(true);
            break;
        case Kind::ButtonPress:
            if (e->button == 1) onMouseDown({e->x, e->y});
            break;
        case Kind::Motion:
            onMouseMoved({e->x, e->y});
            break;
        case Kind::ButtonRelease:
            if (e->button == 1) onMouseUp({e->x, e->y});
            break;
        case Kind::Destroyed:
            // The host took the window away with its parent: nothing more to show.
            display.reset();
            window = 0;
            return;
        default:
            break;
        }
        if (!display) return;
    }
}

void CFrame::onMouseDown(CPoint where) {
    if (mouseTarget) return;  // one gesture at a time
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* v = it->get();
        if (v->isMouseEnabled() && v->getViewSize().contains(where)) {
            mouseTarget = v;
            v->onMouseDown(where);
            return;
        }
    }
}

void CFrame::onMouseMoved(CPoint where) {
    if (mouseTarget) mouseTarget->onMouseMoved(where);
}

void CFrame::onMouseUp(CPoint where) {
    CView* target = mouseTarget;
    mouseTarget = nullptr;
    if (target) target->onMouseUp(where);
}
