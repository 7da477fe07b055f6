// X11Connection over XCB: opening, child and top-level windows, presenting
// pictures and polling events with their keys as UTF-8.
#include "platform/gui/x11_connection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// What present needs of each window made here: its depth, checked against the server's 32-bit
// pixmap formats, and a graphics context created with the window and freed in destroyWindow.
struct WindowInfo {
    uint8_t depth;
    xcb_gcontext_t gc;
};

// WM_NORMAL_HINTS as the server stores it: 18 words, of which we set the
// flags and the minimum and maximum sizes.
constexpr uint32_t kHintMinSize = 1 << 4;
constexpr uint32_t kHintMaxSize = 1 << 5;

// Encodes cp in one to four UTF-8 bytes chosen by its range. For example, cp 0xE9 is under 0x800
// and becomes 0xC3 0xA9. Code points from 0x110000 up add nothing.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The character a key symbol types, or 0: Latin-1 symbols are their own
// code points, and symbols above 0x01000000 carry one directly.
uint32_t codePointOf(uint32_t keysym) {
    // Printable ASCII and the upper Latin-1 half map straight across; control ranges fall through
    // to 0.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return keysym;
    // For example, keysym 0x01000430 gives code point 0x430.
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) return keysym - 0x01000000;
    return 0;
}

// Fills only the fields every kind shares; keysym and text stay empty for the key-press case to
// set.
XWindowEvent event(XWindowEvent::Kind kind, uint32_t window, int x = 0, int y = 0, int button = 0) {
    XWindowEvent e{};
    e.kind = kind;
    e.window = window;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

}  // namespace

// Everything open learns about the server, held through a unique_ptr so the header needs no XCB
// type.
struct X11Connection::State {
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    // The server's image byte order; present swaps each pixel word when this is false.
    bool lsbFirst = true;
    // Whether the server has a pixmap format that stores depth-24 (below, depth-32) pixels in 32
    // bits. present draws only to windows whose depth has one, since it sends 4 bytes per pixel.
    bool bpp32For24 = false;
    bool bpp32For32 = false;
    // Largest request in bytes; present sizes its strips from it.
    size_t maxRequestBytes = 0;
    // Windows created through this connection, keyed by id. destroyWindow, present and the
    // destroy-notify case in poll act only on these.
    std::map<uint32_t, WindowInfo> windows;
    // Interned once in open. Set on each top-level window, then compared in poll's client-message
    // case to recognise a close request.
    xcb_atom_t wmProtocols = 0;
    xcb_atom_t wmDeleteWindow = 0;
    // Keyboard mapping, fetched at the first key press.
    std::vector<xcb_keysym_t> keysyms;
    // Stays zero until a mapping loads, and keysymOf returns 0 meanwhile.
    int keysymsPerKeycode = 0;
    int minKeycode = 0;

    // Interns name and waits for the reply; 0 when the reply fails. std::free on a null reply does
    // nothing.
    xcb_atom_t atom(const char* name) {
        auto cookie = xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }

    // Fetches the keysyms of every keycode from min to max as one table, keysymsPerKeycode entries
    // per keycode. On a failed reply the table stays empty, so the next key press asks again.
    void loadKeyboard() {
        const xcb_setup_t* setup = xcb_get_setup(conn);
        minKeycode = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto cookie = xcb_get_keyboard_mapping(conn, setup->min_keycode, uint8_t(count));
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(conn, cookie, nullptr);
        if (!reply) return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        keysymsPerKeycode = reply->keysyms_per_keycode;
        std::free(reply);
    }

    // Takes the first keysym in the keycode's row, the second when Shift is held and that entry is
    // set, and with Caps Lock turns a-z into A-Z. For example, with 4 per keycode and min keycode
    // 8, keycode 38 starts at index (38-8)*4 = 120.
    uint32_t keysymOf(int keycode, uint16_t modifiers) {
        if (keysyms.empty()) loadKeyboard();
        if (keysymsPerKeycode == 0) return 0;
        const size_t base = size_t(keycode - minKeycode) * keysymsPerKeycode;
        if (keycode < minKeycode || base >= keysyms.size()) return 0;
        uint32_t sym = keysyms[base];
        const bool shift = modifiers & XCB_MOD_MASK_SHIFT;
        if (shift && keysymsPerKeycode > 1 && keysyms[base + 1] != 0) sym = keysyms[base + 1];
        if ((modifiers & XCB_MOD_MASK_LOCK) && sym >= 'a' && sym <= 'z') sym -= 'a' - 'A';
        return sym;
    }

    // Gives the window a fresh graphics context for present; destroyWindow frees it.
    void track(uint32_t window, uint8_t depth) {
        const xcb_gcontext_t gc = xcb_generate_id(conn);
        xcb_create_gc(conn, gc, window, 0, nullptr);
        windows[window] = {depth, gc};
    }
};

X11Connection::X11Connection(std::unique_ptr<State> s) : state(std::move(s)) {}

// Disconnecting also releases the windows and contexts this client still owns on the server.
X11Connection::~X11Connection() { xcb_disconnect(state->conn); }

// Connects to the display in DISPLAY and steps to the screen it names. It then learns the byte
// order, the 32-bit pixmap formats, the request limit and the two close-request atoms before
// handing out a connection.
std::unique_ptr<X11Connection> X11Connection::open() {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    // xcb_connect reports failure as a connection in error rather than null, and that connection
    // must still be disconnected.
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->conn = conn;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    s->screen = it.data;
    s->lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == 24 && f.data->bits_per_pixel == 32) s->bpp32For24 = true;
        if (f.data->depth == 32 && f.data->bits_per_pixel == 32) s->bpp32For32 = true;
    }
    // The limit comes in 4-byte words; for example, 65535 words allow 262140 bytes per request.
    s->maxRequestBytes = size_t(xcb_get_maximum_request_length(conn)) * 4;
    s->wmProtocols = s->atom("WM_PROTOCOLS");
    s->wmDeleteWindow = s->atom("WM_DELETE_WINDOW");
    // The atom requests waited for replies, so a connection that failed during them shows its
    // error here.
    if (!s->screen || xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(std::move(s)));
}

// Asks for the parent's depth first, because the child copies the parent's depth and visual and
// present needs that depth. An unreadable parent gives 0.
uint32_t X11Connection::createChildWindow(uint32_t parent, int width, int height) {
    xcb_connection_t* c = state->conn;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), nullptr);
    if (!geometry) return 0;
    const uint8_t depth = geometry->depth;
    std::free(geometry);

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                            XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The checked request makes a bad parent or size show as an error right here. Then 0 is
    // returned and nothing is tracked.
    xcb_void_cookie_t made = xcb_create_window_checked(
        c, XCB_COPY_FROM_PARENT, window, parent, 0, 0, uint16_t(width), uint16_t(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    if (xcb_generic_error_t* error = xcb_request_check(c, made)) {
        std::free(error);
        return 0;
    }
    state->track(window, depth);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

uint32_t X11Connection::createTopLevelWindow(const std::string& title, int width, int height) {
    xcb_connection_t* c = state->conn;
    xcb_screen_t* screen = state->screen;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                   XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_KEY_PRESS |
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_void_cookie_t made = xcb_create_window_checked(
        c, screen->root_depth, window, screen->root, 0, 0, uint16_t(width), uint16_t(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    if (xcb_generic_error_t* error = xcb_request_check(c, made)) {
        std::free(error);
        return 0;
    }
    // The title goes out twice: as WM_NAME and as the UTF-8 _NET_WM_NAME. Listing WM_DELETE_WINDOW
    // under WM_PROTOCOLS makes a window manager's close arrive as a client message, which poll
    // turns into CloseRequest.
    const auto size = uint32_t(title.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, size,
                        title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state->atom("_NET_WM_NAME"),
                        state->atom("UTF8_STRING"), 8, size, title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state->wmProtocols, XCB_ATOM_ATOM, 32, 1,
                        &state->wmDeleteWindow);
    // Words 5-6 hold the minimum width and height and words 7-8 the maximum. Setting both to the
    // same width x height asks the window manager to keep the client size fixed.
    uint32_t hints[18] = {};
    hints[0] = kHintMinSize | kHintMaxSize;
    hints[5] = hints[7] = uint32_t(width);
    hints[6] = hints[8] = uint32_t(height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, hints);
    state->track(window, screen->root_depth);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

// Ignores ids it did not create, so a second call for the same window does nothing. The window is
// forgotten before it is destroyed, so poll drops its later destroy notice.
void X11Connection::destroyWindow(uint32_t window) {
    auto it = state->windows.find(window);
    if (it == state->windows.end()) return;
    xcb_free_gc(state->conn, it->second.gc);
    state->windows.erase(it);
    xcb_destroy_window(state->conn, window);
    xcb_flush(state->conn);
}

// If the window goes away, focus reverts to the window under the pointer.
void X11Connection::focus(uint32_t window) {
    xcb_set_input_focus(state->conn, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(state->conn);
}

// Skips unknown windows, empty sizes and depths without a 32-bit format. Otherwise it sends whole
// rows in strips, each fitting one request after 64 bytes kept for the request header.
void X11Connection::present(uint32_t window, const uint32_t* pixels, int width, int height) {
    auto it = state->windows.find(window);
    if (it == state->windows.end() || width <= 0 || height <= 0) return;
    const WindowInfo& info = it->second;
    const bool fits = (info.depth == 24 && state->bpp32For24) || (info.depth == 32 && state->bpp32For32);
    if (!fits) return;
    const size_t rowBytes = size_t(width) * 4;
    const size_t room = state->maxRequestBytes > 64 ? state->maxRequestBytes - 64 : 0;
    // A strip holds between 1 and 100 rows. For example, width 224 gives 896-byte rows, and 262140
    // bytes leave room for 292 rows, clamped to 100; a 96-row picture then goes in one request.
    const int strip = int(std::clamp<size_t>(room / rowBytes, 1, 100));
    // Reused for every strip; only its first width*rows words are sent.
    std::vector<uint32_t> words(size_t(width) * strip);
    for (int y = 0; y < height; y += strip) {
        const int rows = std::min(strip, height - y);
        const size_t n = size_t(width) * rows;
        for (size_t i = 0; i < n; ++i) {
            // Opaque in the pad byte, which a depth-32 window takes as alpha.
            const uint32_t p = pixels[size_t(y) * width + i] | 0xff000000u;
            // Written in the server's image byte order: as is when that order is LSB first,
            // byte-swapped otherwise.
            words[i] = state->lsbFirst ? p : __builtin_bswap32(p);
        }
        // Each strip lands at row y of the window.
        xcb_put_image(state->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, info.gc, uint16_t(width), uint16_t(rows), 0,
                      int16_t(y), 0, info.depth, uint32_t(n * 4), reinterpret_cast<const uint8_t*>(words.data()));
    }
    xcb_flush(state->conn);
}

// Drains queued events without blocking until one maps to an XWindowEvent. Every raw event is
// freed, and events of no interest, errors included, are consumed silently.
std::optional<XWindowEvent> X11Connection::poll() {
    using Kind = XWindowEvent::Kind;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(state->conn)) {
        std::optional<XWindowEvent> out;
        // Events sent by other clients carry the top bit.
        switch (raw->response_type & 0x7f) {
        case XCB_EXPOSE: {
            auto* e = reinterpret_cast<xcb_expose_event_t*>(raw);
            // Only the last rectangle of an expose series (count 0) is reported, since the windows
            // always redraw whole.
            if (e->count == 0) out = event(Kind::Expose, e->window);
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            auto* e = reinterpret_cast<xcb_button_press_event_t*>(raw);
            const Kind kind = (raw->response_type & 0x7f) == XCB_BUTTON_PRESS ? Kind::ButtonPress : Kind::ButtonRelease;
            out = event(kind, e->event, e->event_x, e->event_y, e->detail);
            break;
        }
        case XCB_MOTION_NOTIFY: {
            auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(raw);
            out = event(Kind::Motion, e->event, e->event_x, e->event_y);
            break;
        }
        case XCB_KEY_PRESS: {
            auto* e = reinterpret_cast<xcb_key_press_event_t*>(raw);
            XWindowEvent k = event(Kind::KeyPress, e->event);
            k.keysym = state->keysymOf(e->detail, e->state);
            // With Control held the key types nothing: text stays empty while keysym is still set.
            if (!(e->state & XCB_MOD_MASK_CONTROL))
                if (const uint32_t cp = codePointOf(k.keysym)) appendUtf8(k.text, cp);
            out = k;
            break;
        }
        case XCB_MAPPING_NOTIFY:
            // The keyboard mapping changed; emptying the table makes the next key press reload it.
            state->keysyms.clear();
            break;
        case XCB_DESTROY_NOTIFY: {
            auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(raw);
            // Reported only for windows still tracked; windows removed through destroyWindow were
            // already forgotten.
            if (state->windows.count(e->window)) out = event(Kind::Destroyed, e->window);
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            auto* e = reinterpret_cast<xcb_client_message_event_t*>(raw);
            // Matches the WM_DELETE_WINDOW protocol set on top-level windows.
            if (e->type == state->wmProtocols && e->data.data32[0] == state->wmDeleteWindow)
                out = event(Kind::CloseRequest, e->window);
            break;
        }
        default:  // errors (0) and everything we did not ask for
            break;
        }
        std::free(raw);
        if (out) return out;
    }
    return std::nullopt;
}

// Wait for this to become readable, then call poll until it returns nothing.
int X11Connection::fileDescriptor() const { return xcb_get_file_descriptor(state->conn); }

// True once the connection has failed, for example when the server went away; run ends its loop on
// it.
bool X11Connection::broken() const { return xcb_connection_has_error(state->conn) != 0; }

void X11Connection::flush() { xcb_flush(state->conn); }
