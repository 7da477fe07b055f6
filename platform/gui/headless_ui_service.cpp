// HeadlessUiService: messages to standard error.
#include "platform/gui/headless_ui_service.h"

#include <cstdio>

void HeadlessUiService::showMessage(const std::string& text) {
    std::fprintf(stderr, "Quorbel: %s\n", text.c_str());
}

// It returns false without calling done, which tells the caller that no window opened.
bool HeadlessUiService::openRenameWindow(const std::string&, RenameDone) { return false; }
