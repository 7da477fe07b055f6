// Role: the plug-in side of the VST 2 interface. AudioEffect owns the AEffect
// record a host sees, keeps the host callback, translates the dispatcher's
// opcodes into virtual calls and answers the ones a plug-in leaves alone.
// AudioEffectX adds the opcodes of interface version 2 and later.
#pragma once

#include "aeff_editor.h"
#include "vst2.h"

// Must be heap-allocated: effClose through the record deletes it.
class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    // Points into this object, so it is valid only until effClose deletes the effect.
    AEffect* getAeffect() { return &cEffect; }

    // Opcodes 0 to 24 and the record's entry points.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    // The only pure virtual; a plug-in must supply it, and exceptions it throws are swallowed by
    // the record's entry point.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0f; }
    // Reached through effSetProgram only with 0 to numPrograms - 1; a direct call is not checked.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgramName(char*) {}
    // The defaults write an empty string; the dispatcher calls these only with a non-null buffer.
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(VstInt32, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32, char* text) { *text = 0; }
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    // Answers the chunk's size, 0 for none; setChunk receives a size from 0 to the largest
    // VstInt32.
    virtual VstInt32 getChunk(void**, bool) { return 0; }
    virtual VstInt32 setChunk(void*, VstInt32, bool) { return 0; }

    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }
    AEffEditor* getEditor() { return editor; }
    // Takes ownership, deleting the editor with the effect, and sets effFlagsHasEditor to match.
    void setEditor(AEffEditor* e);

    // Record set-up, as a plug-in's constructor uses it.
    void setNumInputs(VstInt32 n) { cEffect.numInputs = n; }
    void setNumOutputs(VstInt32 n) { cEffect.numOutputs = n; }
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setFlag(VstInt32 flag, bool on);
    void canProcessReplacing(bool on = true) { setFlag(effFlagsCanReplacing, on); }
    void programsAreChunks(bool on = true) { setFlag(effFlagsProgramChunks, on); }

    // Calls to the host; each is a no-op without a host callback.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    void setParameterAutomated(VstInt32 index, float value);
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);

protected:
    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    // Copied into the record once in the constructor, and the bound that effSetProgram checks
    // against.
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    // Its object field points back to this; the host sees only this record and reaches the class
    // through it.
    AEffect cEffect;
};

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;
    // Runs when the host turns processing on; an override that skips this no longer asks the host
    // for MIDI events.
    void resume() override { wantEvents(1); }

    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual VstPlugCategory getPlugCategory();
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getVstVersion() { return 2400; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    // getPlugCategory reports a synth while this flag is set.
    void isSynth(bool on = true) { setFlag(effFlagsIsSynth, on); }
    // The filter goes to the host as the value of audioMasterWantMidi; nothing happens without a
    // host callback.
    void wantEvents(VstInt32 filter = 1) { callHost(audioMasterWantMidi, 0, filter); }
};
