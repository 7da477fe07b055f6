// Role: the plug-in's small windows -- message boxes and the rename window --
// behind one process-wide service that every plug-in instance shares.
//
// Each instance acquires the service when it is built and releases it when it
// is destroyed; the last release closes whatever window is still open. Calls
// never block: a message box is shown and the call returns, and the rename
// window reports its outcome later through its callback, on the service's
// own thread, never from inside openRenameWindow.
#pragma once

#include <functional>
#include <optional>
#include <string>

class UiService {
public:
    // The rename window's outcome: the typed text on OK, nothing on CANCEL or
    // when the window is closed otherwise.
    using RenameDone = std::function<void(std::optional<std::string> typed)>;

    virtual ~UiService() = default;

    // Shows text with an OK button.
    virtual void showMessage(const std::string& text) = 0;

    // Opens the rename window for the program named currentName, its edit
    // field holding that name. False when no window can be opened; then done
    // is never called.
    virtual bool openRenameWindow(const std::string& currentName, RenameDone done) = 0;

    // Closes an open rename window as CANCEL does.
    virtual void closeRenameWindow() = 0;
};

// Hands out the shared service and counts the holders.
UiService& acquireUiService();
void releaseUiService();

// The shared service, for work done while some instance holds it.
UiService& uiService();

// Makes acquireUiService hand out service (tests install a recording fake);
// nullptr restores the default one. Install only while nobody holds it.
void installUiService(UiService* service);
