// Role: what the view kit's controls need of the editor that owns their
// frame: the begin and the end of each mouse gesture on a control.
#pragma once

#include <cstdint>

class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void beginEdit(int32_t index) = 0;
    virtual void endEdit(int32_t index) = 0;
};
