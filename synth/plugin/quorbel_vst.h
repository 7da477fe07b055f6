// QuorbelVST: one instance of the synthesizer as a VST 2 instrument. Eight FM
// voices, a global filter swept by LF2, chorus, delay and an output stage,
// driven by queued MIDI and by 97 parameters.
//
// Threads (engine_lock.h): while stopped, processReplacing holds the engine
// lock for the whole block and every public entry a host may call from
// another thread (setParameter, getParameter, program and chunk calls) takes
// it briefly. While running, those entries hand their changes to
// processReplacing, which applies them before it renders, and read back what
// it published. The MIDI handlers inside processReplacing use the unlocked
// internals (applyParameter, applyProgram) in both modes. No file or window
// work runs under the engine or the host lock.
#pragma once

#include <cstdint>

#include "editor/vst_gui3.h"
#include "platform/vst2/audio_effect.h"
#include "synth/engine/biquad.h"
#include "synth/effects/chorus.h"
#include "synth/engine/coefficient_cache.h"
#include "synth/effects/delay.h"
#include "synth/plugin/engine_lock.h"
#include "synth/engine/fm_voice.h"
#include "synth/plugin/host_commands.h"
#include "synth/plugin/midi_msg.h"
#include "synth/effects/out_stage.h"
#include "synth/bank/program_bank.h"

class QuorbelVST : public AudioEffectX, public CMidiMsg {
public:
    static constexpr int kNumVoices = 8;

    explicit QuorbelVST(audioMasterCallback audioMaster);
    ~QuorbelVST() override;

    // VST 2 operations.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setProgram(VstInt32 program) override;
    VstInt32 getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 4200; }
    // Processing switched on and off: the engine lock's two modes.
    void resume() override;
    void suspend() override;

    // Renders frameCount samples of the engine into the two outputs.
    virtual void renderBlock(float* inL, float* inR, float* outL, float* outR, int frameCount);

    // MIDI handlers, run inside processReplacing.
    void noteOn(int channel, int key, int velocity) override;
    void noteOff(int channel, int key, int velocity) override;
    void programChange(int channel, int program) override;
    void pitchBend(int channel, int16_t value) override;
    void controlChange(int channel, int controller, int value) override;

    // The bank commands 98 to 100: file and window work, run by setParameter
    // without the engine lock.
    void saveBankCommand();
    void loadBankCommand();
    void renameCommand();

    CFmVoice voices[kNumVoices];
    // The voice filters' coefficients, shared among the voices.
    CCoefficientCache voiceCoefficients;
    // The voices' vibrato runs, shared among the voices.
    CVibratoShare vibratoShare;
    CBiquad globalFilter;
    float lfFreq = 0.0f;
    int64_t lf2Counter = 0;  // samples rendered since construction
    bool lf2On = false;
    int lf2Type = 1;
    double lf2Depth = 0.0;
    double lf2Rate = 7.0;
    double lf2SampleRate = 44100.0;
    CChorus chorus[2];
    int chorusType = 0;
    float chorusSpread = 0.0f;
    CDelay delay[2];
    int delayType = 0;
    float delaySpread = 0.0f;
    COutStage outStage;
    int polyphony = 8;

protected:
    // The engine-side work of the public operations, for callers that hold
    // the engine lock already.
    void applyParameter(int index, float value);
    float readParameter(int index);
    void applyProgram(int index);
    void applyProgramRecord(int index, const float (&params)[kNumParams]);
    void applyVoiceParameter(int index, float value, float maximum);
    void applyVoiceFilterParameter(int index, float value);
    void resetVoices();

    // One frame of the chain after the voices: global filter, chorus, delay
    // and output stage.
    void renderFrame(double voiceSum, float* out0, float* out1);
    // The same for n frames, n at most kChainRun; voiceSum is worked in place.
    static constexpr int kChainRun = 64;
    void renderChain(double* voiceSum, float* out0, float* out1, int n);

    // Voices 0 .. n-1 take notes, n never above the eight that exist.
    int playableVoices() const;

    // The live values of the 97 parameters, and the current program number.
    int captureLiveProgram(float (&params)[kNumParams]);

    CEngineLock engineLock;

private:
    // Host side while running, under the host lock: room for commands, and
    // what the engine reads back once every command handed over is applied.
    // Either waits for the audio thread, or takes the engine over when it
    // stays away.
    void waitForRoom(int commands);
    template <class F>
    void withCurrentProgram(F f);
    const EngineView& settledView();
    template <typename Done>
    void waitForAudio(Done done);
    void queueParameter(int index, float value);
    void queueProgram(HostCommand::Kind kind, int index);
    // Waits until no block is under way and takes the engine over.
    void takeEngine();

    // The engine's side, by whoever holds it.
    void applyHostCommands();
    void publishView();
    void fillView(EngineView& view);
    void renderEvents(float* inL, float* inR, float* outL, float* outR, int frames);

    // Room for two programs and more, and for every parameter a song's
    // instrument change sets at once.
    static constexpr int kCommandCapacity = 256;
    CCommandQueue<kCommandCapacity> hostCommands;
    CPublished<EngineView> views;
    uint64_t commandsApplied = 0;

    // The global filter's cutoff exponent that its coefficients were last
    // computed for; none before the first rendered sample.
    float cutoffExponent = -1.0f;

    // The global filter's cutoff exponent for the next n frames, LF2
    // advancing.
    void cutoffExponents(float* exponent, int n);
};

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);
