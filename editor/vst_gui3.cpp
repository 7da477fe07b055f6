// VstGui3: the frame and its controls made from runs of tags, the two text views,
// idle and the changes between the controls and the plug-in's parameters.
#include "editor/vst_gui3.h"

#include <algorithm>
#include <map>

#include "editor/disp.h"
#include "editor/font.h"
#include "platform/gui/c_bitmap.h"
#include "platform/gui/c_kick_button.h"
#include "platform/gui/c_knob.h"
#include "synth/params/param_index.h"

namespace {

// Resource ids handed to CBitmap; each picture is loaded from its id.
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

// Controls in the order they are made: the controls of the tags firstTag to
// lastTag, kKnobStep apart from x. Runs with the knob face are knobs, the
// others push buttons.
struct Run {
    // Every button run names a single tag, so only knob runs step along x.
    int firstTag, lastTag, x, y, picture;
};
// Controls are made in this order on each open; within a knob run the second knob of the first run
// sits at 368 + 32 = 400.
constexpr Run kLayout[] = {
    {kAlgorithm, kFeedback, 368, 58, kKnobFace},
    {kPolyphony, kPolyphony, 432, 58, kKnobFace},
    {kOp1AttackRate, kOp1Waveform, 16, 58, kKnobFace},
    {kOp2AttackRate, kOp2Waveform, 16, 98, kKnobFace},
    {kOp3AttackRate, kOp3Waveform, 16, 138, kKnobFace},
    {kOp4AttackRate, kOp4Waveform, 16, 178, kKnobFace},
    {kOscKeySync, kOscKeySync, 368, 138, kSwitch},
    {kPitchBendRange, kPitchBendRange, 400, 138, kKnobFace},
    {kNoiseSwitch, kNoiseFrequency, 368, 178, kKnobFace},
    {kVoiceFilterType, kVoiceFilterType, 16, 233, kSwitch},
    {kVoiceFilterFreq, kFilterEnvAmount, 48, 234, kKnobFace},
    {kFilterEnvAttack, kFilterEnvSustainLevel, 208, 234, kKnobFace},
    {kGlobalFilterType, kGlobalFilterType, 16, 287, kSwitch},
    {kGlobalFilterFreq, kGlobalFilterGain, 48, 288, kKnobFace},
    {kLfo2Switch, kLfo2Switch, 208, 287, kSwitch},
    {kLfo2Type, kLfo2Rate, 240, 288, kKnobFace},
    {kChorusType, kChorusType, 16, 341, kSwitch},
    {kChorusDepth, kChorusSpread, 48, 342, kKnobFace},
    {kDelayType, kDelayType, 240, 341, kSwitch},
    {kDelayTime, kDelaySpread, 272, 342, kKnobFace},
    {kVibratoSwitch, kVibratoSwitch, 16, 395, kSwitch},
    {kVibratoType, kVibratoRate, 48, 396, kKnobFace},
    {kCmdPrevProgram, kCmdPrevProgram, 12, 446, kStepButton},
    {kCmdNextProgram, kCmdNextProgram, 31, 446, kStepButton},
    {kCmdRenameProgram, kCmdRenameProgram, 240, 446, kRenameButton},
    {kCmdSaveBank, kCmdSaveBank, 358, 446, kSaveButton},
    {kCmdLoadBank, kCmdLoadBank, 411, 446, kLoadButton},
};

// The seven tags whose buttons step a stored state instead of sending a value; setParameter and
// idle both treat them apart from knobs.
bool isSwitch(int tag) {
    return tag == kGlobalFilterType || tag == kChorusType || tag == kDelayType || tag == kVibratoSwitch ||
           tag == kLfo2Switch || tag == kVoiceFilterType || tag == kOscKeySync;
}

}  // namespace

VstGui3::VstGui3(AudioEffect* effect) : AEffGUIEditor(effect), background(new CBitmap(kBackground)) {
    // A picture that failed to load must not make the window 0 by 0.
    const int w = background->getWidth() > 0 ? background->getWidth() : kWidth;
    const int h = background->getHeight() > 0 ? background->getHeight() : kHeight;
    // ERect order is top, left, bottom, right, so the height comes before the width.
    rect = {0, 0, VstInt16(h), VstInt16(w)};
}

VstGui3::~VstGui3() {
    // A host may close the plug-in with the window still open.
    if (frame) close();
    // Releases the reference to the background that the constructor made.
    background->forget();
}

bool VstGui3::open(void* parent) {
    // Opening again without a close first tears down the old frame.
    if (frame) close();
    systemWindow = parent;
    // Recorded so that idle runs only on this thread.
    windowThread = std::this_thread::get_id();
    frame = new CFrame({0, 0, kWidth, kHeight}, parent, this);
    frame->setBackground(background);

    // Each text view gets its own glyph-sheet bitmap and releases it in its destructor; both text
    // views are added before any control.
    dispView = new DISP({0, 0, kWidth, kHeight}, new CBitmap(kGlyphSheet), effect, knobs, kickButtons, switchState);
    frame->addView(dispView);
    std::map<int, CBitmap*> pictures;
    // One bitmap per picture id, shared by every control of that kind.
    for (const int id : {kSwitch, kStepButton, kRenameButton, kSaveButton, kLoadButton}) pictures[id] = new CBitmap(id);
    fontView = new FONT({0, 0, kWidth, kHeight}, new CBitmap(kGlyphSheet), knobs, kickButtons, switchState);
    frame->addView(fontView);
    pictures[kKnobFace] = new CBitmap(kKnobFace);

    for (const Run& run : kLayout)
        for (int tag = run.firstTag; tag <= run.lastTag; ++tag) {
            // std::map::at throws if a run names a picture that was not loaded above.
            CBitmap* picture = pictures.at(run.picture);
            if (run.picture == kKnobFace) {
                addKnob(tag, run.x + (tag - run.firstTag) * kKnobStep, run.y, picture);
            } else {
                addKickButton(tag, run.x, run.y, picture);
                // Key sync starts on in the editor; the next idle replaces this with the plug-in's
                // value.
                if (tag == kOscKeySync) switchState[kOscKeySync] = 1.0f;
            }
        }

    // The controls hold their own references.
    for (const auto& [id, picture] : pictures) picture->forget();
    return true;
}

void VstGui3::addKnob(int tag, int x, int y, CBitmap* picture) {
    // The control's rectangle is the picture's size, placed at x, y.
    auto* knob = new CKnob({x, y, x + picture->getWidth(), y + picture->getHeight()}, this, tag, picture);
    knobs[tag] = knob;
    knob->setInsetValue(1);
    // Starts at the plug-in's current value rather than 0.
    knob->setValue(effect->getParameter(tag));
    frame->addView(knob);
}

void VstGui3::addKickButton(int tag, int x, int y, CBitmap* picture) {
    // The button's rectangle is only half the picture's height.
    auto* button = new CKickButton({x, y, x + picture->getWidth(), y + picture->getHeight() / 2}, this, tag, picture);
    kickButtons[tag] = button;
    button->setValue(0.0f);
    frame->addView(button);
}

void VstGui3::close() {
    // Every pointer into the frame's views is cleared so that isOpen reports false and idle and
    // setParameter find no stale control.
    delete frame;
    frame = nullptr;
    dispView = fontView = nullptr;
    std::fill(std::begin(knobs), std::end(knobs), nullptr);
    std::fill(std::begin(kickButtons), std::end(kickButtons), nullptr);
    // A default thread id matches no caller, so idle does nothing until the next open.
    windowThread = std::thread::id();
    systemWindow = nullptr;
}

void VstGui3::idle() {
    if (std::this_thread::get_id() != windowThread.load()) return;
    AEffGUIEditor::idle();
    if (!frame) return;
    // Switch tags copy the plug-in's value into switchState, which the text views draw; knobs take
    // the value directly and are marked for redraw.
    for (int tag = 0; tag < kNumTags; ++tag) {
        const float v = effect->getParameter(tag);
        if (isSwitch(tag)) {
            switchState[tag] = v;
        } else if (knobs[tag]) {
            knobs[tag]->setValue(v);
            knobs[tag]->setDirty();
        }
    }
    // The lower text view is redrawn so that its switch names follow switchState.
    dispView->setDirty();
}

void VstGui3::valueChanged(CControl* control) {
    setParameter(control->getTag(), control->getValue());
    // Redraws the whole frame so that the value texts follow the control at once.
    if (frame) frame->draw();
}

void VstGui3::setParameter(int32_t tag, float value) {
    if (isSwitch(tag)) {
        // Only a press (value 1) steps a switch; a release or any other value is ignored.
        if (value != 1.0f) return;
        float s = switchState[tag];
        if (tag == kGlobalFilterType || tag == kVoiceFilterType) {
            // Filter types step in eighths: 0, 0.125 and so on up to 1, then 1.125 passes 1 and
            // wraps to 0, giving nine states; eighths are exact in binary, so no drift builds up.
            s += 1.0f / 8.0f;
            if (s > 1.0f) s = 0.0f;
        } else if (tag == kChorusType || tag == kDelayType) {
            // Effect types step in thirds: 0, 1/3, 2/3, then the next sum reaches 1 and wraps to
            // 0, giving three states.
            s += 1.0f / 3.0f;
            if (s >= 1.0f) s = 0.0f;
        } else {
            // The on/off switches flip between 0 and 1, and any nonzero state turns off.
            s = s == 0.0f ? 1.0f : 0.0f;
        }
        switchState[tag] = s;
        effect->setParameterAutomated(tag, s);
        return;
    }
    // Command tags pass on only a press, as 1, and never reach the knob path.
    if (tag >= kCmdSaveBank && tag <= kCmdNextProgram) {
        if (value == 1.0f) effect->setParameterAutomated(tag, 1.0f);
        return;
    }
    // Out-of-range tags and tags without a knob are dropped, so no parameter changes for them.
    if (tag < 0 || tag >= kNumTags || !knobs[tag]) return;
    knobs[tag]->setValue(value);
    effect->setParameterAutomated(tag, value);
}
