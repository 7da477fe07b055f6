// The rename window's one-per-process state, and what OK stores: the typed name
// cut to whole UTF-8 characters and the parameters captured at opening.
#include "synth/bank/rename_window.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/gui/ui_service.h"

namespace {

// Guarded by programBankLock().
bool gRenameWindowOpen = false;

void markClosed() {
    std::lock_guard<std::mutex> bank(programBankLock());
    gRenameWindowOpen = false;
}

}  // namespace

bool renameWindowOpen() {
    std::lock_guard<std::mutex> bank(programBankLock());
    return gRenameWindowOpen;
}

std::string utf8Prefix(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

void openRenameWindow(int program, const float (&params)[kNumParams]) {
    std::string currentName;
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        if (gRenameWindowOpen) return;
        gRenameWindowOpen = true;
        currentName = programName(gProgramBank.programs[program]);
    }
    takeProgramSnapshot(program, params);

    std::array<float, kNumParams> captured;
    std::memcpy(captured.data(), params, sizeof params);
    const bool opened = uiService().openRenameWindow(
        currentName, [program, captured](std::optional<std::string> typed) {
            if (typed) {
                float values[kNumParams];
                std::memcpy(values, captured.data(), sizeof values);
                renameProgramAndSave(program, utf8Prefix(*typed, kRenameFieldBytes), values);
            }
            markClosed();
        });
    if (!opened) markClosed();
}
