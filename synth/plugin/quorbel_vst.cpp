// QuorbelVST's construction and destruction, processReplacing with the block cut
// at its MIDI events' offsets, processEvents, and its name strings.
#include "synth/plugin/quorbel_vst.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/ui_service.h"
#include "synth/engine/denormal_guard.h"
#include "synth/params/param_index.h"

namespace {

// Writes text and its terminating zero, never more than capacity + 1 bytes.
bool writeName(char* dest, const char* text, size_t capacity) {
    // Copies at most capacity characters and writes the zero after them, so dest needs capacity +
    // 1 bytes; a capacity of 4 would cut "Quorbel" to "Quor".
    const size_t n = std::min(std::strlen(text), capacity);
    std::memcpy(dest, text, n);
    dest[n] = 0;
    return true;
}

}  // namespace

QuorbelVST::QuorbelVST(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    // Each voice points at members of this same object, so the shared cache and vibrato state last
    // as long as the voices that use them.
    for (CFmVoice& v : voices) {
        v.filterEnv.sharedCoefficients = &voiceCoefficients;
        v.vibLfo.share = &vibratoShare;
    }
    // This library's own path was recorded when it was loaded (bank_paths).
    loadProgramBankAtStart();
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(CCONST('Z', 'O', 'V', 'A'));
    canProcessReplacing();
    programsAreChunks();
    isSynth();
    setEditor(new VstGui3(this));

    // The current program is copied under the bank lock and applied after the lock is released, so
    // applyParameter never runs with the bank held.
    ProgramRecord first;
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        first = gProgramBank.programs[curProgram];
    }
    // Only the parameters before kOscKeySync come from the program; the pitch bend range is set on
    // its own, in 0..1 units that applyParameter scales by 127.
    for (int i = 0; i < kOscKeySync; ++i) applyParameter(i, first.param[i]);
    applyParameter(kPitchBendRange, 2.0f / 127.0f);

    // These follow the program's values and so replace whatever the program put into these fields.
    lfFreq = 0.0f;
    chorusType = 0;
    delayType = 0;
    chorusSpread = 0.0f;
    delaySpread = 0.0f;
    polyphony = 8;
    // The rename window's flag stays as it is: a window another instance
    // opened may still be on screen.

    acquireUiService();
}

QuorbelVST::~QuorbelVST() { releaseUiService(); }

int QuorbelVST::playableVoices() const { return std::clamp(polyphony, 0, kNumVoices); }

void QuorbelVST::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    CEngineLock::AudioEntry entry(engineLock);
    // A negative frame count renders as an empty block; missing buffer arrays become null
    // channels, and a null output skips rendering.
    const int frames = std::max(sampleFrames, 0);
    float* inL = inputs ? inputs[0] : nullptr;
    float* inR = inputs ? inputs[1] : nullptr;
    float* outL = outputs ? outputs[0] : nullptr;
    float* outR = outputs ? outputs[1] : nullptr;
    // Running, the audio entry is enough, since host changes arrive through the queue; stopped,
    // the engine is held for the whole block, so host calls that lock it wait until the block
    // ends.
    if (engineLock.running()) {
        renderEvents(inL, inR, outL, outR, frames);
        return;
    }
    CEngineLock::AudioHold engine(engineLock);
    renderEvents(inL, inR, outL, outR, frames);
}

void QuorbelVST::renderEvents(float* inL, float* inR, float* outL, float* outR, int frames) {
    // Queued host changes are applied before the first sample, so they take effect from the
    // block's start.
    applyHostCommands();
    {
        DenormalGuard denormals;
        const bool canRender = outL && outR;
        auto advance = [](float*& p, int n) {
            if (p) p += n;
        };

        int done = 0;
        while (getCount() > 0) {
            // Offsets that go backward or past the block are clamped into a zero-length piece:
            // with 64 frames and events at 10 then 5, the first piece is 10 frames and the second
            // event dispatches at 10 with nothing rendered.
            const int off = std::clamp(getNextOffset(), done, frames);
            // The piece before the event renders first, so the event sounds from its own offset.
            if (canRender) renderBlock(inL, inR, outL, outR, off - done);
            popAndDispatch();
            advance(inL, off - done);
            advance(inR, off - done);
            advance(outL, off - done);
            advance(outR, off - done);
            done = off;
        }
        if (canRender) renderBlock(inL, inR, outL, outR, frames - done);
    }
    if (engineLock.running()) publishView();
}

VstInt32 QuorbelVST::processEvents(VstEvents* events) {
    // Each call replaces the previous batch; non-MIDI and null events are skipped, and once the
    // queue is full the rest of the list is dropped.
    clear();
    if (!events) return 1;
    // The block holds numEvents pointers, however many its record declares.
    VstEvent* const* list = events->events;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = list[i];
        if (!e || e->type != kVstMidiType) continue;
        if (!pushEvent(reinterpret_cast<const VstMidiEvent*>(e))) break;
    }
    return 1;
}

bool QuorbelVST::getEffectName(char* name) { return writeName(name, "Quorbel", kVstMaxEffectNameLen); }

bool QuorbelVST::getVendorString(char* text) {
    return writeName(text, "ZOVA.lum", kVstMaxVendorStrLen);
}

bool QuorbelVST::getProductString(char* text) {
    return writeName(text, "ZOVA", kVstMaxProductStrLen);
}
