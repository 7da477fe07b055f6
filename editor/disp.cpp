// DISP's drawing: the section labels, the program name, and the values and type
// names of knobs 58 to 96.
#include "editor/disp.h"

#include "editor/glyph_text.h"
#include "platform/gui/c_bitmap.h"
#include "platform/vst2/audio_effect.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"

namespace {

// Indexed by the truncated product of an LFO type value and its kParamMax entry; a product outside
// 0 to 3 shows nothing.
constexpr const char* kLfoTypes[] = {"TRI", "SIN", "SAW", "SQU"};
// Nine names for the filter-type switches, whose state the editor steps in eighths from 0 to 1,
// nine states in all.
constexpr const char* kFilterTypes[] = {"OFF", "LPS2", "LPS4", "HPSS", "BPSS", "NTCH", "LSLF", "HSLF", "PEEK"};

// The program name buffer: 24 name bytes, the terminator, and room to spare.
constexpr int kNameBufferSize = 32;

// 0 gives OFF, anything strictly between 0 and 1 gives MONO, and every other value (1, a negative
// value or NaN, which fails both tests) gives STRO.
std::string effectTypeText(float s) {
    if (s == 0.0f) return "OFF";
    if (s > 0.0f && s < 1.0f) return "MONO";
    return "STRO";
}

}  // namespace

// Keeps pointers into the editor's tables, not copies, so those tables must outlive the view; it
// takes over one reference to the glyph sheet.
DISP::DISP(const CRect& size, CBitmap* sheet, AudioEffect* effect, CControl* const* knobs,
           CControl* const* kickButtons, const float* switchState)
    : CView(size), fontSheet(sheet), effect(effect), knobs(knobs), kickButtons(kickButtons),
      switchState(switchState) {}

// Releases the glyph-sheet reference handed over at construction.
DISP::~DISP() { fontSheet->forget(); }

void DISP::draw(CDrawContext* context) {
    const CBitmap& sheet = *fontSheet;
    // The 24 blanks advance 24 cells of 8 pixels, so the envelope heads start at x = 20 + 192 =
    // 212.
    drawText(context, sheet, 20, 222, std::string(24, ' ') + "AR  DR  SR  RR  SL");
    drawText(context, sheet, 16, 222, "FT1 FRQ RES  Q  GAN AMT");
    drawText(context, sheet, 16, 276, "FT2 FRQ RES  Q  GAN     LFO TYP DPT RAT");
    drawText(context, sheet, 16, 330, "CHO DPT RAT FBK LVL SPR     DLY TIM FBK TON LVL SPR");
    drawText(context, sheet, 16, 384, "LFO TYP DLY DPT RAT");

    // Zeroed first and capped with a terminator at its last byte, so the text drawn is at most 31
    // bytes whatever getProgramName leaves in it.
    char name[kNameBufferSize] = {};
    effect->getProgramName(name);
    name[kNameBufferSize - 1] = 0;
    drawText(context, sheet, 56, 450, name);

    // A knob is drawn in preference to a button for the same tag, through the continue below; tags
    // with neither are skipped.
    for (int tag = kFilterEnvAttack; tag <= kPitchBendRange; ++tag) {
        if (CControl* knob = knobs[tag]) {
            const float v = knob->getValue();
            const bool lfoType = tag == kVibratoType || tag == kLfo2Type;
            drawValueText(context, sheet, knob->getViewSize(),
                          lfoType ? nameText(v, kParamMax[tag], kLfoTypes) : numberText(v, kParamMax[tag]));
            continue;
        }
        CControl* button = kickButtons[tag];
        if (!button) continue;
        const float s = switchState[tag];
        std::string text;
        switch (tag) {
        case kGlobalFilterType:
        case kVoiceFilterType: text = nameText(s, kParamMax[tag], kFilterTypes); break;
        case kChorusType:
        case kDelayType: text = effectTypeText(s); break;
        case kVibratoSwitch:
        // Any nonzero state reads ON.
        case kLfo2Switch: text = s == 0.0f ? "OFF" : "ON"; break;
        default: break;  // key sync is the upper panel's
        }
        // Tags that fall to the default leave the text empty, which draws nothing.
        drawValueText(context, sheet, button->getViewSize(), text);
    }
}
