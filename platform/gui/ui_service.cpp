// The process-wide UI service: the X11 one unless a test installs another, held
// by every instance; the last to let go closes the rename window.
#include "platform/gui/ui_service.h"

#include <mutex>

#include "platform/gui/x11_ui_service.h"

namespace {

std::mutex gServiceLock;
int gHolders = 0;
UiService* gInstalled = nullptr;

UiService& current() {
    static X11UiService desktop;
    return gInstalled ? *gInstalled : desktop;
}

}  // namespace

UiService& acquireUiService() {
    std::lock_guard<std::mutex> lock(gServiceLock);
    ++gHolders;
    return current();
}

UiService& uiService() {
    std::lock_guard<std::mutex> lock(gServiceLock);
    return current();
}

void releaseUiService() {
    UiService* closing = nullptr;
    {
        std::lock_guard<std::mutex> lock(gServiceLock);
        if (gHolders == 0) return;
        if (--gHolders == 0) closing = &current();
    }
    if (closing) closing->closeRenameWindow();
}

void installUiService(UiService* service) {
    std::lock_guard<std::mutex> lock(gServiceLock);
    gInstalled = service;
}
