// Role: one connection to the X server, over XCB. Every X header stays in
// x11_connection.cpp; callers see windows as 32-bit ids and events as the
// plain record below.
//
// XCB reports protocol errors as events instead of ending the process, so a
// window the host destroyed under us, or a server that went away, costs
// nothing but ignored errors. Pictures go to the server in strips that fit
// the core request size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct XWindowEvent {
    enum class Kind { Expose, ButtonPress, ButtonRelease, Motion, KeyPress, Destroyed, CloseRequest };
    Kind kind;
    uint32_t window = 0;
    int x = 0;       // pointer position in the window
    int y = 0;
    int button = 0;  // 1 for the left button
    uint32_t keysym = 0;
    std::string text;  // what a key press types, UTF-8; empty for other keys
};

// Key symbols the windows use.
constexpr uint32_t kKeyReturn = 0xff0d;
constexpr uint32_t kKeyEnter = 0xff8d;  // the keypad's
constexpr uint32_t kKeyEscape = 0xff1b;
constexpr uint32_t kKeyBackSpace = 0xff08;

class X11Connection {
public:
    // The display named by DISPLAY; null when none can be reached.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // A window of width x height at the top left of parent, with the parent's
    // depth and visual, mapped; 0 when it cannot be made.
    uint32_t createChildWindow(uint32_t parent, int width, int height);
    // A top-level window of fixed client size with the given title, mapped.
    uint32_t createTopLevelWindow(const std::string& title, int width, int height);
    void destroyWindow(uint32_t window);
    // Gives the window the keyboard, as a click on it does under a window manager.
    void focus(uint32_t window);

    // Shows width x height pixels, each 0x00RRGGBB in a 32-bit word, at the
    // window's top left. Windows whose depth cannot take them stay as they are.
    void present(uint32_t window, const uint32_t* pixels, int width, int height);

    // The next event waiting, without blocking; errors are skipped.
    std::optional<XWindowEvent> poll();
    // A descriptor that becomes readable when events arrive.
    int fileDescriptor() const;
    bool broken() const;
    void flush();

    struct State;

private:
    explicit X11Connection(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};
