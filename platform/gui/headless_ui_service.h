// Role: the UI service where no display is available. A message goes to
// standard error; the rename window cannot open.
#pragma once

#include "platform/gui/ui_service.h"

class HeadlessUiService : public UiService {
public:
    void showMessage(const std::string& text) override;
    bool openRenameWindow(const std::string& currentName, RenameDone done) override;
    void closeRenameWindow() override {}
};
