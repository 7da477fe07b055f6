// Role: a UI service for tests. It records every message and stands in for
// the rename window: a test types a text and presses OK, or CANCEL.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/ui_service.h"

class RecordingUiService : public UiService {
public:
    std::vector<std::string> messages;
    std::vector<std::string> renameWindowsOpened;  // the name each one showed
    bool refuseToOpen = false;

    void showMessage(const std::string& text) override { messages.push_back(text); }

    bool openRenameWindow(const std::string& currentName, RenameDone done) override {
        if (refuseToOpen) return false;
        renameWindowsOpened.push_back(currentName);
        pending = std::move(done);
        return true;
    }

    void closeRenameWindow() override { finish(std::nullopt); }

    bool renameWindowShown() const { return static_cast<bool>(pending); }
    void pressOk(const std::string& typed) { finish(typed); }
    void pressCancel() { finish(std::nullopt); }

private:
    void finish(std::optional<std::string> typed) {
        RenameDone done = std::move(pending);
        pending = nullptr;
        if (done) done(std::move(typed));
    }

    RenameDone pending;
};
