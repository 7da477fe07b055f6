// AudioEffect and AudioEffectX: the AEffect record, the dispatcher's opcodes
// and the defaults.
#include "audio_effect.h"

#include <cstring>

namespace {

// The record's object field holds the AudioEffect that built it; a null record gives null, and
// each entry point then does nothing.
AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// Nothing may unwind into a host: every entry point stops exceptions here.
VstIntPtr dispatchEffClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                           float opt) {
    AudioEffect* fx = effectOf(e);
    if (!fx) return 0;
    try {
        // The effect is deleted after its own close handling, and the AEffect record is a member
        // of it, so the host must not touch the record after this call.
        if (opcode == effClose) {
            fx->dispatcher(opcode, index, value, ptr, opt);
            delete fx;
            return 1;
        }
        return fx->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

// The key modifier a host passes in the float argument, 0 to 255; a value
// outside that range, or NaN, carries none.
unsigned char keyModifier(float opt) {
    // For example, 65.7 gives 65, while -1, 300 or NaN give 0; the range check keeps the
    // float-to-unsigned-char conversion defined.
    return opt >= 0.0f && opt < 256.0f ? static_cast<unsigned char>(opt) : 0;
}

// Set as the record's accumulating process entry, so only the replacing path reaches the plug-in;
// double-precision calls leave the outputs untouched.
void processNothing(AEffect*, float**, float**, VstInt32) {}
void processDoubleNothing(AEffect*, double**, double**, VstInt32) {}

void processReplacingClass(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    if (AudioEffect* fx = effectOf(e)) {
        try {
            // An exception from the plug-in's audio code is dropped, leaving whatever had been
            // written to the outputs so far.
            fx->processReplacing(inputs, outputs, frames);
        } catch (...) {
        }
    }
}

void setParameterClass(AEffect* e, VstInt32 index, float value) {
    if (AudioEffect* fx = effectOf(e)) {
        try {
            fx->setParameter(index, value);
        } catch (...) {
        }
    }
}

float getParameterClass(AEffect* e, VstInt32 index) {
    if (AudioEffect* fx = effectOf(e)) {
        try {
            return fx->getParameter(index);
        } catch (...) {
        }
    }
    // A null record or a throwing getParameter reads as 0.
    return 0.0f;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Zeroed first so every field not set below reads 0 for the host.
    std::memset(&cEffect, 0, sizeof cEffect);
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffClass;
    cEffect.process = processNothing;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // Defaults of one input and two outputs; a plug-in's constructor changes them with
    // setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    // The back pointer that effectOf reads in every static entry point.
    cEffect.object = this;
    cEffect.uniqueID = CCONST('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingClass;
    cEffect.processDoubleReplacing = processDoubleNothing;
}

// The effect owns its editor, so an editor given to setEditor must be heap-allocated and not
// deleted elsewhere.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* e) {
    editor = e;
    // The host learns of an editor only through this flag, so setting null clears it again.
    setFlag(effFlagsHasEditor, e != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool on) {
    if (on)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// The value is applied locally first, then reported to the host in the float argument.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 1;
    case effSetProgram:
        // Compared as the full pointer-sized value: a huge value must not wrap
        // into a valid program number.
        if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram: return getProgram();
    // Each text opcode reaches its virtual only with a non-null buffer; with null nothing is
    // written and 0 is answered.
    case effSetProgramName: if (text) setProgramName(text); return 0;
    case effGetProgramName: if (text) getProgramName(text); return 0;
    case effGetParamLabel: if (text) getParameterLabel(index, text); return 0;
    case effGetParamDisplay: if (text) getParameterDisplay(index, text); return 0;
    case effGetParamName: if (text) getParameterName(index, text); return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    // A nonzero value turns processing on through resume and zero turns it off through suspend;
    // AudioEffectX's resume also asks the host for MIDI.
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen: return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose: if (editor) editor->close(); return 0;
    case effEditIdle: if (editor) editor->idle(); return 0;
    case effIdentify: return CCONST('N', 'v', 'E', 'f');
    // getChunk stores the chunk's address through ptr and its return value is passed on as the
    // size; a nonzero index becomes its bool argument.
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // The size arrives pointer-sized; a negative one or one above the largest VstInt32 is
        // refused rather than truncated, where 0x100000010 would otherwise become 16.
        if (value < 0 || value > 0x7fffffff) return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default: return 0;
    }
}

VstPlugCategory AudioEffectX::getPlugCategory() {
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    // ptr is passed on unchecked, so an override must cope with null.
    case effProcessEvents: return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effGetEffectName: return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString: return text && getVendorString(text) ? 1 : 0;
    case effGetProductString: return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effCanDo: return text ? canDo(text) : 0;
    case effGetVstVersion: return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
        if (editor) {
            // The host's index becomes the character and value the virtual-key code, kept to its
            // low byte.
            VstKeyCode key{index, static_cast<unsigned char>(value), keyModifier(opt)};
            return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
        }
        return 0;
    case effSetEditKnobMode: return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetCurrentMidiProgram: return -1;
    // The host's total is echoed back unchanged.
    case effSetTotalSampleToProcess: return value;
    case effStartProcess: return startProcess();
    case effStopProcess: return stopProcess();
    // Opcodes not handled here fall through to the version 1 handler, which answers 0 for any it
    // does not know either.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
