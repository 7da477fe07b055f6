// Role: the plug-in's small windows on an X display: message boxes and the
// rename window, each a small top-level window drawn with cairo, its text
// set in a Japanese-capable font that fontconfig finds, so the bank's
// Japanese messages show.
//
// The windows live on the service's own thread with its own connection,
// started by the first window and stopped by closeRenameWindow, which closes
// every window still open (the rename window as CANCEL does); the plug-in
// calls it when its last instance goes. With no display to reach, messages
// go to standard error and the rename window does not open, as in the
// headless service.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gui/headless_ui_service.h"
#include "platform/gui/ui_service.h"

class X11Connection;

class X11UiService : public UiService {
public:
    X11UiService() = default;
    ~X11UiService() override;
    X11UiService(const X11UiService&) = delete;
    X11UiService& operator=(const X11UiService&) = delete;

    void showMessage(const std::string& text) override;
    bool openRenameWindow(const std::string& currentName, RenameDone done) override;
    void closeRenameWindow() override;

    // The field of the rename window takes at most this many bytes of UTF-8.
    static constexpr size_t kFieldBytes = 23;

    struct Request {
        enum class Kind { Message, Rename, Stop } kind;
        std::string text;
        RenameDone done;
    };

private:
    // Queues a request for the thread, starting it first when needed; false
    // when no display can be reached.
    bool post(Request request);
    void run(X11Connection* connection);

    std::mutex lock;
    std::deque<Request> queue;
    std::thread worker;
    bool running = false;
    int wake[2] = {-1, -1};  // a pipe that wakes the thread for new requests
    HeadlessUiService headless;
};
