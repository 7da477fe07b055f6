// CControl: the edit brackets around a user's change.
#include "platform/gui/c_control.h"

#include "platform/gui/c_frame.h"
#include "platform/gui/vstgui_editor_interface.h"

void CControl::beginEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->beginEdit(tag);
}

void CControl::endEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->endEdit(tag);
}
