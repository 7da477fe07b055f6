// The plug-in's editor. Stand-in until the editor lands: it reports its
// window size and does not open.
#pragma once

#include "platform/vst2/aeff_editor.h"

class VstGui3 : public AEffEditor {
public:
    explicit VstGui3(AudioEffect* effect) : AEffEditor(effect) {}

    bool getRect(ERect** rect) override {
        *rect = &size;
        return true;
    }

private:
    ERect size{0, 0, 469, 472};
};
