// X11UiService: the message box and the rename window as small windows drawn with
// cairo, run on a thread of their own.
#include "platform/gui/x11_ui_service.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/c_rect.h"
#include "platform/gui/x11_connection.h"

namespace {

// In cairo units, which are pixels on these image surfaces; the button layout also takes it as the
// text height.
constexpr double kFontSize = 12.0;

// Text as cairo takes it: bytes that are not UTF-8 (a name from an older
// bank may be Shift-JIS) show as U+FFFD.
std::string displayable(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
        // 11110xxx is 4. Any other lead byte, a stray continuation byte included, gives 0 and is
        // invalid.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The sequence must fit in what is left. Lead bytes 0xC0 and 0xC1 are rejected because
        // they only start overlong forms. For example, 0xC3 0xA9 passes as one character, while a
        // lone continuation byte becomes U+FFFD and scanning goes on at the next byte.
        bool valid = n > 0 && i + n <= s.size() && !(n > 1 && b < 0xC2);
        for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // A NUL would end the C string cairo draws, so it also becomes U+FFFD.
        if (valid && n == 1 && b == 0) valid = false;
        if (valid) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// The length of the last UTF-8 character of s.
size_t lastCharacter(const std::string& s) {
    // Counts back over continuation bytes to the lead byte. For "a" followed by 0xC3 0xA9 this
    // gives 2. A string made only of continuation bytes gives its whole length, and an empty
    // string gives 0.
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) ++n;
    return std::min(n, s.size());
}

// A Japanese-capable face: the family asked for when it is installed, else
// whatever fontconfig finds for Japanese text.
cairo_font_face_t* makeFontFace() {
    // Fontconfig fills in defaults and picks the best installed match for a pattern that asks for
    // Japanese coverage. cairo's sans-serif toy face is used only when matching fails outright.
    // The caller owns the returned face.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("VL Gothic:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    return face;
}

// One small window: its picture, drawn with cairo and shown whole.
class SmallWindow {
public:
    // Creates the RGB24 picture and the top-level window at the same size. id stays 0 when the
    // window cannot be made, and run drops such windows after one pass.
    SmallWindow(X11Connection& x, cairo_font_face_t* face, const std::string& title, int width, int height)
        : x(x), face(face), width(width), height(height),
          surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
        id = x.createTopLevelWindow(title, width, height);
    }
    virtual ~SmallWindow() {
        if (id) x.destroyWindow(id);
        cairo_surface_destroy(surface);
    }

    uint32_t window() const { return id; }
    // Set once the window has its answer; run then stops passing it events and removes it.
    bool closed() const { return done; }

    // Handles one of the window's events; true when it was the last.
    virtual void handle(const XWindowEvent& e) = 0;
    // Closes without an answer, as a window manager's close does.
    virtual void dismiss() = 0;

protected:
    virtual void paint(cairo_t* cr) = 0;

    // Redraws the whole picture (grey background, font, the subclass's paint) and presents every
    // pixel. An RGB24 surface stores each pixel as a 32-bit 0x00RRGGBB word, the layout present
    // takes. The flush makes cairo's drawing visible in the data before it is read.
    void redraw() {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
        cairo_paint(cr);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, kFontSize);
        paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        x.present(id, reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)), width, height);
    }

    // Text with its top left at (left, top).
    static void text(cairo_t* cr, double left, double top, const std::string& s) {
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // cairo places text by its baseline, so the ascent is added to put the text's top at top.
        cairo_move_to(cr, left, top + fe.ascent);
        cairo_show_text(cr, displayable(s).c_str());
    }
    static double textWidth(cairo_t* cr, const std::string& s) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, displayable(s).c_str(), &te);
        // The advance rather than the ink width, so trailing spaces count; the caret uses it to
        // sit after the last character.
        return te.x_advance;
    }
    static void button(cairo_t* cr, const CRect& r, const std::string& caption, bool pressed) {
        cairo_set_source_rgb(cr, pressed ? 0.8 : 0.9, pressed ? 0.8 : 0.9, pressed ? 0.8 : 0.9);
        cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        // The border is drawn at half-pixel offsets so its 1-pixel line covers whole pixels.
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.width() - 1, r.height() - 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const double w = textWidth(cr, caption);
        // The caption is centred. For a 20-high button at top 60, the text top is 60 + (20-12)/2 -
        // 1 = 63.
        text(cr, r.left + (r.width() - w) / 2, r.top + (r.height() - kFontSize) / 2 - 1, caption);
    }

    // The connection run owns. It outlives every window, because run clears its windows before
    // resetting it.
    X11Connection& x;
    // Shared by all windows and destroyed by run.
    cairo_font_face_t* face;
    int width, height;
    cairo_surface_t* surface;
    uint32_t id = 0;
    bool done = false;
};

// A message with an OK button; Enter, Escape or the button close it.
class MessageBox : public SmallWindow {
public:
    // The message is measured once for each dimension before the base creates a window of that
    // size. The OK button is 80 by 24, centred, with its bottom 12 pixels above the window's edge.
    MessageBox(X11Connection& x, cairo_font_face_t* face, const std::string& message)
        : SmallWindow(x, face, "", sizeFor(face, message).right, sizeFor(face, message).bottom), lines(split(message)) {
        ok = {width / 2 - 40, height - 36, width / 2 + 40, height - 12};
        redraw();
    }

    void handle(const XWindowEvent& e) override {
        using Kind = XWindowEvent::Kind;
        switch (e.kind) {
        case Kind::Expose: redraw(); break;
        case Kind::ButtonPress:
            // A press counts only with the left button inside OK; any other press clears it.
            pressed = e.button == 1 && ok.contains({e.x, e.y});
            redraw();
            break;
        case Kind::ButtonRelease:
            // Closes only when a press that began on OK is released over OK. No redraw follows,
            // because run removes the window.
            if (pressed && ok.contains({e.x, e.y})) done = true;
            pressed = false;
            if (!done) redraw();
            break;
        case Kind::KeyPress:
            // Typing a space closes it as well.
            if (e.keysym == kKeyReturn || e.keysym == kKeyEnter || e.keysym == kKeyEscape || e.text == " ") done = true;
            break;
        case Kind::CloseRequest:
        // There is no answer to give, so a close request or a destroyed window just ends it.
        case Kind::Destroyed: done = true; break;
        default: break;
        }
    }
    void dismiss() override { done = true; }

private:
    static std::vector<std::string> split(const std::string& s) {
        // Always at least one line. "a\n" gives "a" and an empty line, so a trailing newline adds
        // a blank row.
        std::vector<std::string> out(1);
        for (char c : s) {
            if (c == '\n') out.emplace_back();
            else out.back() += c;
        }
        return out;
    }
    // The client size that holds the text with margins and the button.
    static CRect sizeFor(cairo_font_face_t* face, const std::string& message) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t* cr = cairo_create(s);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, kFontSize);
        double widest = 0;
        const auto lines = split(message);
        for (const std::string& l : lines) widest = std::max(widest, textWidth(cr, l));
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        // The width is the widest line plus 24-pixel margins on each side, at least 180. The
        // height is 24 above the text, 18 per line, and 56 for the gap and the button; two lines
        // give 24 + 36 + 56 = 116.
        return {0, 0, std::max(180, int(widest) + 48), 24 + int(lines.size()) * kLineHeight + 56};
    }
    void paint(cairo_t* cr) override {
        // Line i starts 20 + 18i pixels from the top.
        for (size_t i = 0; i < lines.size(); ++i) text(cr, 24, 20 + double(i) * kLineHeight, lines[i]);
        button(cr, ok, "OK", pressed);
    }

    static constexpr int kLineHeight = 18;
    std::vector<std::string> lines;
    CRect ok;
    bool pressed = false;
};

// The rename window: the program's name, a field for the new one, OK and
// CANCEL. Enter is OK and Escape is CANCEL.
class RenameWindow : public SmallWindow {
public:
    // A fixed 224 x 96 window. field starts as the current name, and outcome holds the callback
    // until finish runs it.
    RenameWindow(X11Connection& x, cairo_font_face_t* face, const std::string& name, UiService::RenameDone done)
        : SmallWindow(x, face, "OverWriteProgram", 224, 96), name(name), field(name), outcome(std::move(done)) {
        redraw();
    }
    // A window destroyed without an answer still reports nothing typed; finish does nothing if it
    // already ran.
    ~RenameWindow() override { finish(std::nullopt); }

    void handle(const XWindowEvent& e) override {
        using Kind = XWindowEvent::Kind;
        switch (e.kind) {
        case Kind::Expose: redraw(); break;
        case Kind::ButtonPress:
            if (e.button != 1) break;
            // Without a window manager a click is what gives the window the keyboard.
            x.focus(id);
            // Remembers which button the press began on: 1 OK, 2 CANCEL, 0 neither.
            held = kOk.contains({e.x, e.y}) ? 1 : kCancel.contains({e.x, e.y}) ? 2 : 0;
            redraw();
            break;
        case Kind::ButtonRelease: {
            const int over = kOk.contains({e.x, e.y}) ? 1 : kCancel.contains({e.x, e.y}) ? 2 : 0;
            const int was = held;
            held = 0;
            // A button acts only when press and release land on the same one, so sliding off
            // before release cancels the click. OK answers with the field, CANCEL with nothing.
            if (was != 0 && was == over) {
                finish(was == 1 ? std::optional<std::string>(field) : std::nullopt);
                break;
            }
            redraw();
            break;
        }
        case Kind::KeyPress:
            if (e.keysym == kKeyReturn || e.keysym == kKeyEnter) {
                finish(field);
            } else if (e.keysym == kKeyEscape) {
                finish(std::nullopt);
            } else if (e.keysym == kKeyBackSpace) {
                // Removes one whole UTF-8 character, however many bytes it takes.
                if (!field.empty()) field.erase(field.size() - lastCharacter(field));
                redraw();
            } else if (!e.text.empty() && field.size() + e.text.size() <= X11UiService::kFieldBytes) {
                field += e.text;
                redraw();
            }
            break;
        case Kind::CloseRequest:
        case Kind::Destroyed: finish(std::nullopt); break;
        default: break;
        }
    }
    void dismiss() override { finish(std::nullopt); }

private:
    // Reports at most once: done stops repeats, and outcome is moved out before the call. The
    // callback runs on the service thread without the lock held, so it may post new requests.
    void finish(std::optional<std::string> answer) {
        if (done) return;
        done = true;
        UiService::RenameDone report = std::move(outcome);
        if (report) report(std::move(answer));
    }

    void paint(cairo_t* cr) override {
        text(cr, 12, 12, "Program:");
        text(cr, 70, 12, name);
        text(cr, 12, 36, "NewName:");
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, kField.left, kField.top, kField.width(), kField.height());
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, kField.left + 0.5, kField.top + 0.5, kField.width() - 1, kField.height() - 1);
        cairo_stroke(cr);
        // Clipped to the inside of the box, so a long name runs under the border. The caret
        // follows the text's advance and leaves view once the text is wider than the box.
        cairo_save(cr);
        cairo_rectangle(cr, kField.left + 1, kField.top + 1, kField.width() - 2, kField.height() - 2);
        cairo_clip(cr);
        text(cr, kField.left + 3, kField.top + 2, field);
        const double caret = kField.left + 3 + textWidth(cr, field) + 0.5;
        cairo_move_to(cr, caret, kField.top + 3);
        cairo_line_to(cr, caret, kField.bottom - 3);
        cairo_stroke(cr);
        cairo_restore(cr);
        button(cr, kOk, "OK", held == 1);
        button(cr, kCancel, "CANCEL", held == 2);
    }

    // Rectangles in window pixels, given as left, top, right, bottom. Both buttons are 84 x 20 and
    // share one row.
    static constexpr CRect kField{70, 32, 70 + 133, 32 + 18};
    static constexpr CRect kOk{18, 60, 18 + 84, 60 + 20};
    static constexpr CRect kCancel{110, 60, 110 + 84, 60 + 20};

    std::string name;
    std::string field;
    UiService::RenameDone outcome;
    int held = 0;  // the button pressed: 1 OK, 2 CANCEL
};

}  // namespace

// Stops and joins any worker before closing the wake pipe it reads; only the ends that were opened
// are closed.
X11UiService::~X11UiService() {
    closeRenameWindow();
    for (int fd : wake)
        if (fd >= 0) close(fd);
}

// Queues a request and writes a wake byte. When no worker runs, it first starts one with a fresh
// connection. False when no display answers, the pipe cannot be made, another thread is still
// ending, or the caller is the ended worker.
bool X11UiService::post(Request request) {
    // A thread that ended on its own (its server went away) is joined
    // first; the thread itself never gets here while it runs.
    std::thread ended;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!running && worker.joinable()) {
            // Reached from callbacks for unserved requests after running went false; a thread
            // cannot join itself.
            if (worker.get_id() == std::this_thread::get_id()) return false;
            ended = std::move(worker);
        }
    }
    // Joined outside the lock, because the ending thread's callbacks may call post, which takes
    // the lock.
    if (ended.joinable()) ended.join();

    std::lock_guard<std::mutex> guard(lock);
    if (!running) {
        if (worker.joinable()) return false;  // another caller's thread is ending
        std::unique_ptr<X11Connection> connection = X11Connection::open();
        if (!connection) return false;
        // Made once and kept for later workers. Non-blocking, so run's drain loop stops once the
        // pipe is empty.
        if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        running = true;
        // From here run owns the connection, which it receives as a raw pointer.
        worker = std::thread([this, c = connection.release()] { run(c); });
    }
    queue.push_back(std::move(request));
    const char byte = 1;
    (void)!write(wake[1], &byte, 1);
    return true;
}

void X11UiService::showMessage(const std::string& text) {
    // Without a display the message goes to headless instead.
    if (!post({Request::Kind::Message, text, nullptr})) headless.showMessage(text);
}

bool X11UiService::openRenameWindow(const std::string& currentName, RenameDone done) {
    // When this returns false the request was never queued, so done is never called.
    return post({Request::Kind::Rename, currentName, std::move(done)});
}

// Queues Stop, which ends the worker after it dismisses every open window (a rename is answered as
// closed), then waits for the thread. Called on the worker itself, for example from a rename
// callback, it only queues the stop.
void X11UiService::closeRenameWindow() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (running) {
            queue.push_back({Request::Kind::Stop, {}, nullptr});
            const char byte = 1;
            (void)!write(wake[1], &byte, 1);
        }
        // The worker thread cannot join itself. It ends after its current pass, and the next post
        // joins it.
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) ending = std::move(worker);
    }
    if (ending.joinable()) ending.join();
}

// Waits on the X descriptor and the wake pipe, takes all queued requests and opens their windows.
// It then hands each event to the open window it names and drops finished windows. The loop ends
// on Stop or a broken connection.
void X11UiService::run(X11Connection* raw) {
    std::unique_ptr<X11Connection> x(raw);
    cairo_font_face_t* face = makeFontFace();
    std::vector<std::unique_ptr<SmallWindow>> windows;
    bool stopping = false;
    while (!stopping && !x->broken()) {
        pollfd fds[2] = {{x->fileDescriptor(), POLLIN, 0}, {wake[0], POLLIN, 0}};
        // Blocks until X events or a wake byte arrive.
        poll(fds, 2, -1);
        char drain[64];
        // Several wake bytes may stand for one batch, so the pipe is emptied.
        while (read(wake[0], drain, sizeof drain) > 0) {
        }
        // Swapped out under the lock, so windows open and callbacks run without holding it.
        std::deque<Request> requests;
        {
            std::lock_guard<std::mutex> guard(lock);
            requests.swap(queue);
        }
        for (Request& r : requests) {
            // Requests after a Stop in the same batch still open windows; these are dismissed as
            // soon as the loop ends.
            if (r.kind == Request::Kind::Stop) stopping = true;
            if (r.kind == Request::Kind::Message) windows.push_back(std::make_unique<MessageBox>(*x, face, r.text));
            if (r.kind == Request::Kind::Rename)
                windows.push_back(std::make_unique<RenameWindow>(*x, face, r.text, std::move(r.done)));
        }
        // Events for windows not in the list, or already closed, are dropped.
        while (auto e = x->poll())
            for (auto& w : windows)
                if (w->window() == e->window && !w->closed()) w->handle(*e);
        // Closing a window runs its outcome, which may post more requests.
        std::erase_if(windows, [](const auto& w) { return w->closed() || w->window() == 0; });
    }
    // Each rename still open answers nothing; message boxes simply close.
    for (auto& w : windows) w->dismiss();
    windows.clear();
    cairo_font_face_destroy(face);
    // Reset only after the windows are gone, because their destructors destroy their X windows
    // through it.
    x.reset();
    std::deque<Request> unserved;
    {
        std::lock_guard<std::mutex> guard(lock);
        // From here, a post from another thread joins this thread and starts a new worker.
        running = false;
        unserved.swap(queue);
    }
    // Requests that came after the stop are not served; a rename among them
    // is answered as closed.
    for (Request& r : unserved)
        if (r.done) r.done(std::nullopt);
}
