// FONT's drawing: the title, the operator table's heads, and the values of the
// voice-wide and operator knobs with their waveform names.
#include "editor/font.h"

#include "editor/glyph_text.h"
#include "platform/gui/c_bitmap.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"

namespace {

// Picked by the truncated product of the waveform knob's value and its kParamMax entry; any other
// product shows nothing.
constexpr const char* kWaveforms[] = {"sin", "squ", "saw", "tri"};
// Operator n's parameters are the kOpParamStride tags from its first tag on; the loop below
// offsets them by i.
constexpr int kOperatorFirstTag[] = {kOp1AttackRate, kOp2AttackRate, kOp3AttackRate, kOp4AttackRate};

}  // namespace

FONT::FONT(const CRect& size, CBitmap* sheet, CControl* const* knobs, CControl* const* kickButtons,
           const float* switchState)
    : CView(size), fontSheet(sheet), knobs(knobs), kickButtons(kickButtons), switchState(switchState) {}

// Releases the glyph-sheet reference handed over at construction.
FONT::~FONT() { fontSheet->forget(); }

void FONT::draw(CDrawContext* context) {
    const CBitmap& sheet = *fontSheet;
    drawText(context, sheet, 12, 12, "Quorbel v4.3 64bit");
    drawText(context, sheet, 20, 46, "AR  DR  SR  RR  SL  TL  KS  ML  D1  D2  WF  AL  FB  MX");
    // The 44 blanks put OS and PB at x = 20 + 44 * 8 = 372.
    drawText(context, sheet, 20, 124, std::string(44, ' ') + "OS  PB");

    // Both helpers do nothing for a tag without a knob, so controls the editor never made are
    // skipped.
    auto under = [&](int tag, const std::string& text) {
        if (knobs[tag]) drawValueText(context, sheet, knobs[tag]->getViewSize(), text);
    };
    auto number = [&](int tag) {
        if (knobs[tag]) under(tag, numberText(knobs[tag]->getValue(), kParamMax[tag]));
    };

    number(kAlgorithm);
    number(kFeedback);
    for (const int first : kOperatorFirstTag)
        for (int i = 0; i < kOpParamStride; ++i) {
            const int tag = first + i;
            if (!knobs[tag]) continue;
            const float v = knobs[tag]->getValue();
            if (i == kOpDetune1) {
                // The small offset lifts a product that single precision leaves just under an
                // integer, such as 2.9999998, to that integer before truncation; numberText adds
                // no such offset.
                const auto n = truncated(v * kParamMax[tag] + 0.0001f);
                under(tag, n ? std::to_string(*n) : std::string());
            } else if (i == kOpWaveform) {
                under(tag, nameText(v, kParamMax[tag], kWaveforms));
            } else {
                number(tag);
            }
        }
    // Key sync is a button, not a knob; its state reads on only when it is exactly 1.
    if (kickButtons[kOscKeySync])
        drawValueText(context, sheet, kickButtons[kOscKeySync]->getViewSize(),
                      switchState[kOscKeySync] == 1.0f ? "on" : "off");
    // The noise knob is shown as a switch: Non only at exactly 1, Nof for every other value.
    if (knobs[kNoiseSwitch]) under(kNoiseSwitch, knobs[kNoiseSwitch]->getValue() == 1.0f ? "Non" : "Nof");
    number(kNoiseFrequency);
    number(kPolyphony);
}
