// QuorbelVST's parameter texts: names, value displays and labels. Every
// text written fills exactly kVstMaxParamStrLen + 1 bytes: at most eight
// characters, zero bytes up to byte 7 and a zero at byte 8.
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/vst2/number_text.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

// Indexed by parameter index. Empty entries give those indices an all-zero name.
const char* const kParamNames[kParamCount] = {
    "Alg", "FL", "OM", "PAN", "LFOWaveF", "LFO Sync", "LFOSpeed", "LFO PMD", "LFO AMD", "LFO PMS", "LFO AMS",
    "AR1", "DR1", "SR1", "RR1", "SL1", "TL1", "KS1", "ML1", "DT11", "DT21", "AMS1",
    "AR2", "DR2", "SR2", "RR2", "SL2", "TL2", "KS2", "ML2", "DT12", "DT22", "AMS2",
    "AR3", "DR3", "SR3", "RR3", "SL3", "TL3", "KS3", "ML3", "DT13", "DT23", "AMS3",
    "AR4", "DR4", "SR4", "RR4", "SL4", "TL4", "KS4", "ML4", "DT14", "DT24", "AMS4",
    "", "", "", "", "", "", "", "",
    "LF Type", "LF Freq", "LF Q", "LF gain", "LF reso",
    "Cho Type", "ChoLdpth", "ChoLrate", "ChoLfdbk", "ChoLlevl", "ChoSpred",
    "Dly Type", "DlyLtime", "DlyLfdbk", "DlyLtone", "DlyLd/w", "DlySpred",
    "LFO on", "LFOType", "LFODelay", "LFODepth", "LFORate",
    "LF2 on", "LF2Type", "LF2Depth", "LF2Rate",
    "", "", "", "", "", "",
    "OscKSync", "PitchBnd",
};

// The global filter's types by meaning: 1 low-pass, 2 the four-pole ladder,
// 3 high-pass and on to 8 peaking.
const char* const kFilterTypeNames[9] = {
    "OFF", "LowPass", "MoogLops", "HighPass", "BandPass", "Notch", "LowShelf", "HiShelf", "Peeking",
};

// Indexed by the chorus or delay type, 0 to 2.
const char* const kEffectTypeNames[3] = {"OFF", "MONO", "STEREO"};

void writeText(char* dest, const char* text) {
    // The field starts all zero. strncpy copies at most kVstMaxParamStrLen characters and
    // zero-fills the rest, so the last byte is never written and the field always ends in a zero.
    char field[kVstMaxParamStrLen + 1] = {};
    std::strncpy(field, text, kVstMaxParamStrLen);
    // The whole field is copied, so dest gets every byte whatever the text's length. For example,
    // a ten-character text keeps its first eight characters, followed by a zero.
    std::memcpy(dest, field, sizeof field);
}

void writeNumber(char* dest, double value) {
    char text[kVstMaxParamStrLen + 1];
    // The number is formatted into a local buffer and then passed through writeText, so the result
    // is cut and zero-padded like any other text.
    float2string(static_cast<float>(value), text, kVstMaxParamStrLen);
    writeText(dest, text);
}

// Zero shows as "0.0" for the chorus settings.
void writeChorusNumber(char* dest, double value) {
    // Only an exact 0.0 takes this branch. Any other value, however small, goes through
    // writeNumber.
    if (value == 0.0)
        writeText(dest, "0.0");
    else
        writeNumber(dest, value);
}

}  // namespace

void QuorbelVST::getParameterName(VstInt32 index, char* text) {
    // An index outside 0 to kParamCount - 1, including a negative one, gets an all-zero name.
    writeText(text, index >= 0 && index < kParamCount ? kParamNames[index] : "");
}

// Every index gets an all-zero label.
void QuorbelVST::getParameterLabel(VstInt32, char* label) { writeText(label, ""); }

void QuorbelVST::getParameterDisplay(VstInt32 index, char* text) {
    EngineView view;
    {
        // hostLock is taken before engineLock. When the engine is running, the view comes from
        // settledView. Otherwise the engine lock is also taken for fillView. All formatting below
        // works on the copied view, with no lock held.
        std::lock_guard<std::mutex> host(engineLock.hostLock);
        if (engineLock.running()) {
            view = settledView();
        } else {
            std::lock_guard<CEngineLock> engine(engineLock);
            fillView(view);
        }
    }
    // Voice parameters, indices 0 to kFmVoiceParamCount - 1, show their integer value.
    if (index >= 0 && index < kFmVoiceParamCount) {
        const int value = view.voiceParams[index];
        char digits[kVstMaxParamStrLen + 1];
        int2string(value, digits, kVstMaxParamStrLen);
        // A value of zero is written as "0" directly rather than taking int2string's text.
        writeText(text, value == 0 ? "0" : digits);
        return;
    }
    // This inverts renderFrame's cutoff mapping, 10^((level * 56 + 30) / 20). For example, 1000 Hz
    // gives (60 - 30) / 56 ≈ 0.536.
    auto level = [](double frequency) { return (20.0 * std::log10(frequency) - 30.0) / 56.0; };
    switch (index) {
    case kGlobalFilterType: {
        const int t = view.filterType;
        // A type outside 0 to 8 shows "OFF".
        writeText(text, t >= 0 && t <= 8 ? kFilterTypeNames[t] : "OFF");
        break;
    }
    case kGlobalFilterFreq: writeNumber(text, level(view.filterFrequency)); break;
    case kGlobalFilterResonance: writeNumber(text, view.filterResonance); break;
    case kGlobalFilterBandwidth: writeNumber(text, view.filterBandwidth * 0.25); break;
    // The gain in dB is divided by 25. For example, 12.5 dB shows 0.5.
    case kGlobalFilterGain: writeNumber(text, view.filterGainDb / 25.0); break;
    case kChorusType:
        // A type outside 0 to 2 writes nothing into text.
        if (view.chorusType >= 0 && view.chorusType <= 2) writeText(text, kEffectTypeNames[view.chorusType]);
        break;
    // A depth of 127 shows 1.0.
    case kChorusDepth: writeChorusNumber(text, view.chorusDepth / 127.0); break;
    // Rate 1 shows ln(100) / 11 ≈ 0.419.
    case kChorusRate: writeChorusNumber(text, std::log(100.0 * view.chorusRate) / 11.0); break;
    case kChorusFeedback: writeChorusNumber(text, view.chorusFeedback); break;
    case kChorusLevel: writeChorusNumber(text, view.chorusLevel); break;
    case kChorusSpread: writeChorusNumber(text, view.chorusSpread); break;
    case kDelayType:
        if (view.delayType >= 0 && view.delayType <= 2) writeText(text, kEffectTypeNames[view.delayType]);
        break;
    case kDelayTime: writeNumber(text, view.param[kDelayTime]); break;  // the time as set, as it reads back
    case kDelayFeedback: writeNumber(text, view.delayFeedback); break;
    case kDelayTone:
        // A switched-off tone shows 0, the setting that switches it off.
        writeNumber(text, view.toneEnabled ? level(view.toneFrequency) : 0.0);
        break;
    case kDelayWet: writeNumber(text, view.delayWet); break;
    case kDelaySpread: writeNumber(text, view.delaySpread); break;
    case kOscKeySync: writeText(text, view.oscKeySync ? "ON" : "OFF"); break;
    // Any other index leaves text as it is.
    default: break;
    }
}
