// CFmVoice: one sounding voice. Four operators joined by one of eight
// algorithms, a chip-style LFO for pitch and amplitude modulation, a vibrato
// LFO with delay, and a voice filter driven by its own envelope.
//
// A voice is idle (active 0) until note-on, held (1) until note-off, then
// released (2) until all four operators have died away, when render makes it
// idle again.
#pragma once

#include "synth/engine/chip_lfo.h"
#include "synth/engine/flt_env.h"
#include "synth/engine/fm_operator.h"
#include "synth/params/fm_voice_params.h"
#include "synth/engine/vib_lfo.h"

class CFmVoice {
public:
    CFmVoice();

    // Silences the voice at once, switches the voice filter off and puts the
    // default voice into params; the operators' own settings stay.
    void reset();
    void noteOn(int key, int velocity);
    void noteOff();
    // One sample.
    double render();
    // frames samples, as many calls of render would give them.
    void renderRun(double* out, int frames);
    // Two voices' runs, the same as renderRun on each.
    static void renderRunTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames);

    // Samples rendered since the last note-on, idle or not; voice stealing
    // takes the largest. Stops at INT_MAX.
    int age = 0;
    int key = 0;     // MIDI key of the last note-on
    int active = 0;  // 0 idle, 1 held, 2 released
    CFmOperator ops[4];
    // The voice settings as integers; render reads only the algorithm
    // (entry 0).
    FmVoiceParams params{};
    CFltEnv filterEnv;
    CVibLfo vibLfo;
    CChipLfo chipLfo;
    bool oscKeySync = true;  // note-on resets the operators' phases
    int bendRange = 2;       // 0..127

    // Whether rendering may draw from the shared noise generator: the fourth
    // operator as the noise source, or the chip LFO's noise wave.
    bool drawsNoise() const { return ops[3].noisePeriod != 0 || chipLfo.wave == CChipLfo::kNoise; }

private:

    template <int Algorithm>
    class Run;
    template <int Algorithm>
    void renderFrames(double* out, int frames);
    template <int Algorithm>
    static void renderFramesTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames);
    template <int Algorithm>
    static void renderByOperatorTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames);
};
