// Role: the base of an editor built with the view kit. It registers itself
// as the plug-in's editor, answers the window size from rect, brackets
// control gestures through the plug-in's begin-edit and end-edit, and runs
// the frame's idle work unless that work is already under way on the stack
// (a control change can lead back into idle).
#pragma once

#include "platform/gui/c_frame.h"
#include "platform/gui/vstgui_editor_interface.h"
#include "platform/vst2/aeff_editor.h"
#include "platform/vst2/audio_effect.h"

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
        if (effect) effect->setEditor(this);
    }

    bool getRect(ERect** r) override {
        *r = &rect;
        return true;
    }

    void idle() override {
        if (inIdle || !frame) return;
        inIdle = true;
        frame->idle();
        inIdle = false;
    }

    void beginEdit(int32_t index) override {
        if (effect) effect->beginEdit(index);
    }
    void endEdit(int32_t index) override {
        if (effect) effect->endEdit(index);
    }

    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
    ERect rect{0, 0, 0, 0};

private:
    bool inIdle = false;
};
