#include "editor/font.h"

#include "editor/glyph_text.h"
#include "platform/gui/c_bitmap.h"
#include "synth/param_max.h"

namespace {

constexpr const char* kWaveforms[] = {"sin", "squ", "saw", "tri"};
constexpr int kOperatorFirstTag[] = {11, 22, 33, 44};
constexpr int kDetune1 = 8;   // position of DT1 in an operator's row
constexpr int kWaveform = 10;

}  // namespace

FONT::FONT(const CRect& size, CBitmap* sheet, CControl* const* knobs, CControl* const* kickButtons,
           const float* switchState)
    : CView(size), fontSheet(sheet), knobs(knobs), kickButtons(kickButtons), switchState(switchState) {}

FONT::~FONT() { fontSheet->forget(); }

void FONT::draw(CDrawContext* context) {
    const CBitmap& sheet = *fontSheet;
    drawText(context, sheet, 12, 12, "Quorbel v4.3 64bit");
    drawText(context, sheet, 20, 46, "AR  DR  SR  RR  SL  TL  KS  ML  D1  D2  WF  AL  FB  MX");
    drawText(context, sheet, 20, 124, std::string(44, ' ') + "OS  PB");

    auto under = [&](int tag, const std::string& text) {
        if (knobs[tag]) drawValueText(context, sheet, knobs[tag]->getViewSize(), text);
    };
    auto number = [&](int tag) {
        if (knobs[tag]) under(tag, numberText(knobs[tag]->getValue(), kParamMax[tag]));
    };

    number(0);
    number(1);
    for (const int first : kOperatorFirstTag)
        for (int i = 0; i < 11; ++i) {
            const int tag = first + i;
            if (!knobs[tag]) continue;
            const float v = knobs[tag]->getValue();
            if (i == kDetune1) {
                const auto n = truncated(v * kParamMax[tag] + 0.0001f);
                under(tag, n ? std::to_string(*n) : std::string());
            } else if (i == kWaveform) {
                under(tag, nameText(v, kParamMax[tag], kWaveforms));
            } else {
                number(tag);
            }
        }
    if (kickButtons[95])
        drawValueText(context, sheet, kickButtons[95]->getViewSize(), switchState[95] == 1.0f ? "on" : "off");
    if (knobs[55]) under(55, knobs[55]->getValue() == 1.0f ? "Non" : "Nof");
    number(56);
    number(57);
}
