// VstGui3: the plug-in's editor. One fixed 472 x 469 picture with 81 knobs
// and 12 push buttons over two full-size text views. It changes the plug-in
// only through setParameterAutomated, so the host hears of every change, and
// polls every parameter back on each idle call, so that changes made by the
// host, by MIDI or by a program change show.
//
// The window belongs to the thread that opened it: idle called from any
// other thread (the plug-in refreshes the editor from whichever thread sets
// certain parameters) does nothing, and the host's next idle polls anyway.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/c_control.h"
#include "synth/params/param_index.h"

class CBitmap;
class CView;

class VstGui3 : public AEffGUIEditor, public CControlListener {
public:
    static constexpr int kNumTags = kParamCount;
    static constexpr int kNumButtonTags = kCmdNextProgram + 1;

    explicit VstGui3(AudioEffect* effect);
    ~VstGui3() override;

    bool open(void* parent) override;
    void close() override;
    bool isOpen() override { return frame != nullptr; }
    void idle() override;
    void valueChanged(CControl* control) override;

private:
    void setParameter(int32_t tag, float value);
    void addKnob(int tag, int x, int y, CBitmap* picture);
    void addKickButton(int tag, int x, int y, CBitmap* picture);

    CControl* knobs[kNumTags] = {};
    CControl* kickButtons[kNumButtonTags] = {};
    float switchState[kNumTags] = {};
    CBitmap* background;
    CView* dispView = nullptr;
    CView* fontView = nullptr;
    std::atomic<std::thread::id> windowThread{};
};
