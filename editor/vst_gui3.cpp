#include "editor/vst_gui3.h"

#include <algorithm>
#include <map>

#include "editor/disp.h"
#include "editor/font.h"
#include "platform/gui/c_bitmap.h"
#include "platform/gui/c_kick_button.h"
#include "platform/gui/c_knob.h"
#include "synth/param_index.h"

namespace {

enum Picture {
    kBackground = 100,
    kKnobFace = 101,
    kSwitch = 103,
    kGlyphSheet = 104,
    kStepButton = 105,
    kRenameButton = 106,
    kSaveButton = 107,
    kLoadButton = 108,
};

constexpr int kWidth = 472;
constexpr int kHeight = 469;
constexpr int kKnobStep = 32;  // between the knobs of a run

// Controls in the order they are made: count controls with consecutive tags
// from firstTag, kKnobStep apart from x. Runs with the knob face are knobs,
// the others push buttons.
struct Run {
    int firstTag, count, x, y, picture;
};
constexpr Run kLayout[] = {
    {0, 2, 368, 58, kKnobFace},   {57, 1, 432, 58, kKnobFace},            // algorithm, feedback, polyphony
    {11, 11, 16, 58, kKnobFace},  {22, 11, 16, 98, kKnobFace},            // operators 1 and 2
    {33, 11, 16, 138, kKnobFace}, {44, 11, 16, 178, kKnobFace},           // operators 3 and 4
    {95, 1, 368, 138, kSwitch},   {96, 1, 400, 138, kKnobFace},           // key sync, bend range
    {55, 2, 368, 178, kKnobFace},                                         // noise on, noise frequency
    {89, 1, 16, 233, kSwitch},    {90, 5, 48, 234, kKnobFace},            // voice filter
    {58, 5, 208, 234, kKnobFace},                                         // voice filter envelope
    {63, 1, 16, 287, kSwitch},    {64, 4, 48, 288, kKnobFace},            // global filter
    {85, 1, 208, 287, kSwitch},   {86, 3, 240, 288, kKnobFace},           // second LFO
    {68, 1, 16, 341, kSwitch},    {69, 5, 48, 342, kKnobFace},            // chorus
    {74, 1, 240, 341, kSwitch},   {75, 5, 272, 342, kKnobFace},           // delay
    {80, 1, 16, 395, kSwitch},    {81, 4, 48, 396, kKnobFace},            // vibrato
    {kCmdPrevProgram, 1, 12, 446, kStepButton}, {kCmdNextProgram, 1, 31, 446, kStepButton},
    {kCmdRenameProgram, 1, 240, 446, kRenameButton}, {kCmdSaveBank, 1, 358, 446, kSaveButton},
    {kCmdLoadBank, 1, 411, 446, kLoadButton},
};

constexpr int kKeySync = 95;

bool isSwitch(int tag) {
    return tag == 63 || tag == 68 || tag == 74 || tag == 80 || tag == 85 || tag == 89 || tag == kKeySync;
}

}  // namespace

VstGui3::VstGui3(AudioEffect* effect) : AEffGUIEditor(effect), background(new CBitmap(kBackground)) {
    // A picture that failed to load must not make the window 0 by 0.
    const int w = background->getWidth() > 0 ? background->getWidth() : kWidth;
    const int h = background->getHeight() > 0 ? background->getHeight() : kHeight;
    rect = {0, 0, VstInt16(h), VstInt16(w)};
}

VstGui3::~VstGui3() {
    // A host may close the plug-in with the window still open.
    if (frame) close();
    background->forget();
}

bool VstGui3::open(void* parent) {
    if (frame) close();
    systemWindow = parent;
    windowThread = std::this_thread::get_id();
    frame = new CFrame({0, 0, kWidth, kHeight}, parent, this);
    frame->setBackground(background);

    dispView = new DISP({0, 0, kWidth, kHeight}, new CBitmap(kGlyphSheet), effect, knobs, kickButtons, switchState);
    frame->addView(dispView);
    std::map<int, CBitmap*> pictures;
    for (const int id : {kSwitch, kStepButton, kRenameButton, kSaveButton, kLoadButton}) pictures[id] = new CBitmap(id);
    fontView = new FONT({0, 0, kWidth, kHeight}, new CBitmap(kGlyphSheet), knobs, kickButtons, switchState);
    frame->addView(fontView);
    pictures[kKnobFace] = new CBitmap(kKnobFace);

    for (const Run& run : kLayout)
        for (int i = 0; i < run.count; ++i) {
            const int tag = run.firstTag + i;
            CBitmap* picture = pictures.at(run.picture);
            if (run.picture == kKnobFace) {
                addKnob(tag, run.x + i * kKnobStep, run.y, picture);
            } else {
                addKickButton(tag, run.x, run.y, picture);
                if (tag == kKeySync) switchState[kKeySync] = 1.0f;
            }
        }

    // The controls hold their own references.
    for (const auto& [id, picture] : pictures) picture->forget();
    return true;
}

void VstGui3::addKnob(int tag, int x, int y, CBitmap* picture) {
    auto* knob = new CKnob({x, y, x + picture->getWidth(), y + picture->getHeight()}, this, tag, picture);
    knobs[tag] = knob;
    knob->setInsetValue(1);
    knob->setValue(effect->getParameter(tag));
    frame->addView(knob);
}

void VstGui3::addKickButton(int tag, int x, int y, CBitmap* picture) {
    auto* button = new CKickButton({x, y, x + picture->getWidth(), y + picture->getHeight() / 2}, this, tag, picture);
    kickButtons[tag] = button;
    button->setValue(0.0f);
    frame->addView(button);
}

void VstGui3::close() {
    delete frame;
    frame = nullptr;
    dispView = fontView = nullptr;
    std::fill(std::begin(knobs), std::end(knobs), nullptr);
    std::fill(std::begin(kickButtons), std::end(kickButtons), nullptr);
    windowThread = std::thread::id();
    systemWindow = nullptr;
}

void VstGui3::idle() {
    if (std::this_thread::get_id() != windowThread.load()) return;
    AEffGUIEditor::idle();
    if (!frame) return;
    for (int tag = 0; tag < kNumTags; ++tag) {
        const float v = effect->getParameter(tag);
        if (isSwitch(tag)) {
            switchState[tag] = v;
        } else if (knobs[tag]) {
            knobs[tag]->setValue(v);
            knobs[tag]->setDirty();
        }
    }
    dispView->setDirty();
}

void VstGui3::valueChanged(CControl* control) {
    setParameter(control->getTag(), control->getValue());
    if (frame) frame->draw();
}

void VstGui3::setParameter(int32_t tag, float value) {
    if (isSwitch(tag)) {
        if (value != 1.0f) return;
        float s = switchState[tag];
        if (tag == 63 || tag == 89) {
            s += 1.0f / 8.0f;
            if (s > 1.0f) s = 0.0f;
        } else if (tag == 68 || tag == 74) {
            s += 1.0f / 3.0f;
            if (s >= 1.0f) s = 0.0f;
        } else {
            s = s == 0.0f ? 1.0f : 0.0f;
        }
        switchState[tag] = s;
        effect->setParameterAutomated(tag, s);
        return;
    }
    if (tag >= kCmdSaveBank && tag <= kCmdNextProgram) {
        if (value == 1.0f) effect->setParameterAutomated(tag, 1.0f);
        return;
    }
    if (tag < 0 || tag >= kNumTags || !knobs[tag]) return;
    knobs[tag]->setValue(value);
    effect->setParameterAutomated(tag, value);
}
