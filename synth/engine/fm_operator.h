// CFmOperator: one operator of a four-operator FM voice in the manner of a
// four-operator FM sound chip. A 32-bit phase accumulator driven by the pitch
// table, four table waveforms, a chip-style envelope on an integer attenuation
// scale (0 loudest, 1024 silent), self-feedback on operator 1 and a noise
// source on operator 4.
//
// The parameter model writes the settings and calls the update operations;
// the voice calls stepEnvelope and one output operation per sample.
#pragma once

#include <algorithm>
#include <cstdint>

#include "synth/engine/engine_tables.h"

// Envelope states.
enum EgState : int {
    kEgAttack = 0,
    kEgDecay = 1,
    kEgSustain = 2,
    kEgDone = 3,  // silent while the key is still held
    kEgRelease = 4,
    kEgOff = 5,
};

// One envelope stage: the stage steps on ticks where (counter & mask) ==
// phase, by increment eighths of an attenuation unit, until attenuation >> 4
// reaches target.
struct EgStageRecord {
    int mask;
    int phase;
    int increment;
    int target;
};

class CFmOperator {
public:
    CFmOperator();

    void updateAttackRate();
    void updateDecayRate();
    void updateSustainRate();
    void updateReleaseRate();
    void updateDetune();

    // One envelope tick; counter is this operator's egCounter.
    void stepEnvelope(int counter) {
        if ((counter & egCurrent.mask) == egCurrent.phase) advanceEnvelope();
    }

    // Operator 1's sample, modulated by its own feedback. pm: the chip LFO's
    // pitch modulation in 1/64 semitone; am: its amplitude modulation in
    // attenuation units; carrier: whether the velocity factor applies.
    double outputWithFeedback(int pm, int am, bool carrier);
    // The sample of operators 2 to 4, phase-modulated by modulation (phase
    // units); operator 4 is the noise source while noisePeriod is not 0.
    double outputModulated(double modulation, int pm, int am, bool carrier);

    // Phase: 2^20 units are one waveform cycle; bits 20..31 are ignored.
    std::uint32_t phase = 0;
    int keyState = 0;  // 0 idle, 1 held, 2 released and still sounding
    double amplitude = 0.0;  // of the last sample
    int attackRate = 31;   // AR 0..31
    int decayRate = 10;    // DR 0..31
    int sustainRate = 5;   // SR 0..31
    int releaseRate = 12;  // RR 0..15
    int tlLevel = 0;       // output level on the attenuation scale: (128 - TL) * 8
    int multiple = 1;      // 1 for ML 0, else 2 * ML
    int keyScale = 1;      // KS 0..3
    int detune1 = 0;       // DT1 0..99: units digit chip detune, tens digit a multiplier
    int detune2Offset = 0; // 1/64 semitone
    double prevOutput = 0.0;
    double feedbackValue = 0.0;  // operator 1's phase offset from feedback
    int detune = 0;              // pitch-table units, from updateDetune
    double velocityFactor = 1.0;
    int waveform = 0;  // 0 sine, 1 square, 2 saw, 3 triangle
    int egState = kEgOff;
    int attenuation = 1024;
    int egFraction = 0;  // eighths of a step carried between ticks
    EgStageRecord egCurrent;
    EgStageRecord egStages[6];
    int noiseCounter = 0;
    int noiseStep = 95108934;
    int noisePeriod = 0;  // 0: no noise
    int noiseSign = 1;
    double prevWave = 0.0;
    // Envelope ticks of this operator; only its low bits are compared, so
    // wrapping is harmless.
    std::uint32_t egCounter = 0;
    int egDivider = 3;    // samples to the next envelope tick
    int feedbackShift = 31;
    int bend = 0;         // 1/64 semitone
    int vibrato = 0;      // 1/64 semitone
    int keycode = 89;     // MIDI key + 9
    int noiseFrequency = 0;  // 0..31, kept for read-back
    bool noiseEnabled = false;
    // The chip LFO's amplitude modulation as latched at the last zero
    // crossing of the waveform; applied on every sample.
    int amLatch = 0;

private:
    void advanceEnvelope();
    void enterState(int state);
    void setRate(int stage, int row, int increment);
};

// What a voice's operators need from it over a stretch of frames, worked
// out ahead of their samples where nothing in it depends on them: per frame
// the pitch shift (vibrato plus the chip LFO's pitch modulation, 1/64
// semitone), the chip LFO's amplitude modulation and each operator's
// envelope (its level less its attenuation).
struct CFmStretchControls {
    static constexpr int kMaxFrames = 64;
    int shift[kMaxFrames];
    int am[kMaxFrames];
    int envelope[4][kMaxFrames];
    bool steadyPitch;     // every frame's shift is the first's
    bool steadyAm;        // every frame's amplitude modulation is the first's
    bool steadyEnvelope[4];  // every frame's envelope is the first's
};

// An operator's per-sample state taken out of it for a run of samples, so
// that a voice's render loop keeps it in registers, and put back at the end.
// Over the run the settings hold (pitch, level, waveform, velocity,
// feedback, noise period, whether it is a carrier). What changes only now
// and then is worked out when it changes, not every sample: the phase
// increment when the vibrato or the pitch modulation moves (setPitch), the
// amplitude when the envelope ticks (setAttenuation) or a crossing latches
// new amplitude modulation, and whether a released operator dies with the
// sample it renders next. Sample by sample, the voice calls setAttenuation
// before the first sample and after each envelope tick, setPitch before a
// sample whose pitch inputs changed and, after each sample, ends the
// operators that died (endIfDying). Lanes (below) take their controls from
// a plan instead.
class CFmOperatorRun {
public:
    CFmOperatorRun(const CFmOperator& op, bool carrier)
        : phase(op.phase),
          keyState(op.keyState),
          amplitude(op.amplitude),
          pitchBase(op.keycode * 64 + op.bend + op.detune2Offset + 6),
          detune(op.detune),
          multiple(op.multiple),
          wave(gWaveTable[op.waveform & 3]),
          prevWave(op.prevWave),
          amLatch(op.amLatch),
          tlLevel(op.tlLevel),
          gain(carrier ? op.velocityFactor : 1.0),
          prevOutput(op.prevOutput),
          feedback(static_cast<int>(op.feedbackValue)),
          feedbackShift(op.feedbackShift),
          noiseCounter(op.noiseCounter),
          noiseStep(op.noiseStep),
          noisePeriod(op.noisePeriod),
          noiseSign(op.noiseSign) {}

    void store(CFmOperator& op) const {
        op.phase = phase;
        op.keyState = keyState;
        op.amplitude = amplitude;
        op.prevWave = prevWave;
        op.amLatch = amLatch;
        op.prevOutput = prevOutput;
        op.feedbackValue = static_cast<double>(feedback);
        op.noiseCounter = noiseCounter;
        op.noiseSign = noiseSign;
    }

    // The envelope's attenuation after a tick.
    void setAttenuation(int value) {
        if (value == attenuation) return;
        attenuation = value;
        envelope = tlLevel - value;
        updateAmplitude();
    }

    // The phase increment for the vibrato and pitch modulation, 1/64
    // semitone each. Keys above 122, wide bends, vibrato and detune run past
    // the pitch table's ends; the pitch holds at the first or last entry.
    void setPitch(int vibrato, int pm) {
        const int index = pitchBase + vibrato + pm;
        increment = ((gPitchTable[std::clamp(index, 0, kPitchTableSize - 1)] + detune) * multiple) >> 7;
    }

    // As the operator's own operations; am is the chip LFO's amplitude
    // modulation.
    [[gnu::always_inline]] double outputWithFeedback(int am) {
        if (keyState == 0) return 0.0;
        phase += static_cast<std::uint32_t>(increment);
        const double result = waveSample(static_cast<std::uint32_t>(feedback), am);
        feedback = static_cast<int>(result + prevOutput) >> feedbackShift;
        prevOutput = result;
        return result;
    }
    [[gnu::always_inline]] double outputModulated(double modulation, int am) {
        if (keyState == 0) return 0.0;
        phase += static_cast<std::uint32_t>(increment);
        if (noisePeriod != 0) return noiseSample();
        return waveSample(static_cast<std::uint32_t>(static_cast<int>(modulation)), am);
    }

    // Frames of a wave operator (not the noise source) that sounds through
    // all of them, one after another with the controls known ahead: what
    // outputWithFeedback (kFeedback) or outputModulated gives, frame by
    // frame, for setPitch, setAttenuation and the modulation as each frame
    // has them. Without kModulated the modulation is 0. A step with steady
    // pitch is for frames where the shift holds, so the increment does; one
    // with a steady level for frames where envelope and amplitude
    // modulation hold and the modulation is latched already, so the
    // amplitude holds. The operator's state is in the lane's locals from the
    // first frame to finish.
    template <bool kFeedback, bool kModulated>
    class Lane {
    public:
        Lane(CFmOperatorRun& op, const double* modulation, const CFmStretchControls& c, const int* envelopes,
             double* out)
            : op(op),
              c(c),
              modulation(modulation),
              envelopes(envelopes),
              out(out),
              wave(op.wave),
              phase(op.phase),
              prevWave(op.prevWave),
              latch(op.amLatch),
              feedback(op.feedback),
              prevOutput(op.prevOutput),
              key(envelopes[0] - op.amLatch),
              amp(op.amplitudeAt(key)),
              shift(c.shift[0]) {
            op.setPitch(0, shift);
            increment = op.increment;
        }

        template <bool kSteadyPitch, bool kSteadyLevel>
        [[gnu::always_inline]] void step(int i) {
            if (!kSteadyPitch && c.shift[i] != shift) {
                shift = c.shift[i];
                op.setPitch(0, shift);
                increment = op.increment;
            }
            phase += static_cast<std::uint32_t>(increment);
            std::uint32_t offset = 0;
            if constexpr (kFeedback) offset = static_cast<std::uint32_t>(feedback);
            else if constexpr (kModulated) offset = static_cast<std::uint32_t>(static_cast<int>(modulation[i]));
            const double w = wave[((offset + phase) >> 10) & (kWaveLength - 1)];
            if constexpr (!kSteadyLevel) {
                const int am = c.am[i];
                if (am != latch && crosses(prevWave, w)) latch = am;
                const int k = envelopes[i] - latch;
                if (k != key) {
                    key = k;
                    amp = op.amplitudeAt(k);
                }
            }
            prevWave = w;
            const double result = amp * w;
            if constexpr (kFeedback) {
                feedback = static_cast<int>(result + prevOutput) >> op.feedbackShift;
                prevOutput = result;
            }
            out[i] = result;
        }

        bool latched(int am) const { return latch == am; }

        // Puts the state back into the operator after at least one step.
        void finish() {
            op.phase = phase;
            op.prevWave = prevWave;
            op.amLatch = latch;
            op.feedback = feedback;
            op.prevOutput = prevOutput;
            op.amplitude = amp;
        }

    private:
        CFmOperatorRun& op;
        const CFmStretchControls& c;
        const double* modulation;
        const int* envelopes;
        double* out;
        const double* wave;
        std::uint32_t phase;
        double prevWave;
        int latch;
        int feedback;
        double prevOutput;
        int key;  // the amplitude's index before clamping, and the amplitude
        double amp;
        int shift;  // the pitch shift the increment is for
        int increment = 0;
    };

    // Frames 0..frames-1 of operator k as a lane gives them.
    template <bool kFeedback, bool kModulated>
    void renderStretch(const double* modulation, const CFmStretchControls& c, int k, int frames, double* out) {
        if (frames == 0) return;
        if (c.steadyPitch) renderSteps<kFeedback, kModulated, true>(modulation, c, k, frames, out);
        else renderSteps<kFeedback, kModulated, false>(modulation, c, k, frames, out);
    }

    // Two operators' feedback frames (operator 1 of two voices) in one
    // loop: each frame of one waits on its own feedback from the frame
    // before, and the other's work fills that wait.
    static void renderFeedbackTogether(CFmOperatorRun& a, const CFmStretchControls& ca, int framesA, double* outA,
                                       CFmOperatorRun& b, const CFmStretchControls& cb, int framesB, double* outB) {
        if (framesA == 0 || framesB == 0) {
            a.renderStretch<true, false>(nullptr, ca, 0, framesA, outA);
            b.renderStretch<true, false>(nullptr, cb, 0, framesB, outB);
            return;
        }
        if (ca.steadyPitch && cb.steadyPitch) return renderStepsTogether<true>(a, ca, framesA, outA, b, cb, framesB, outB);
        renderStepsTogether<false>(a, ca, framesA, outA, b, cb, framesB, outB);
    }

    // Whether an envelope is silent: an operator released there dies.
    static bool silent(int envelope) { return gExpTable[ampIndex(envelope)] == 0; }

    // After a sample: a released operator whose envelope is silent ends
    // with the sample it rendered. True when it ended.
    bool endIfDying() {
        if (!dying) return false;
        dying = false;
        keyState = 0;
        return true;
    }

    std::uint32_t phase;
    int keyState;
    double amplitude;  // of the last sample rendered
    // Whether the operator ends after its next sample.
    bool dying = false;

private:
    static int ampIndex(int i) { return std::clamp(i, kAmpIndexLow, kAmpIndexHigh); }
    // The amplitude for an envelope less the latched modulation.
    double amplitudeAt(int key) const { return gExpTable[ampIndex(key)] * gain; }
    // Whether the wave crossed zero from the sample before: the crossing
    // latches the amplitude modulation.
    static bool crosses(double before, double w) { return (before < 0.0 && w >= 0.0) || (before > 0.0 && w <= 0.0); }

    template <bool kFeedback, bool kModulated, bool kSteadyPitch>
    void renderSteps(const double* modulation, const CFmStretchControls& c, int k, int frames, double* out) {
        Lane<kFeedback, kModulated> lane(*this, modulation, c, c.envelope[k], out);
        int i = 0;
        if (steadyLevel(c, k)) {
            // Steady from the crossing that latches the stretch's modulation.
            for (; i < frames && !lane.latched(c.am[0]); ++i) lane.template step<kSteadyPitch, false>(i);
            for (; i < frames; ++i) lane.template step<kSteadyPitch, true>(i);
        } else {
            for (; i < frames; ++i) lane.template step<kSteadyPitch, false>(i);
        }
        lane.finish();
    }

    template <bool kSteadyPitch>
    static void renderStepsTogether(CFmOperatorRun& a, const CFmStretchControls& ca, int framesA, double* outA,
                                    CFmOperatorRun& b, const CFmStretchControls& cb, int framesB, double* outB) {
        Lane<true, false> la(a, nullptr, ca, ca.envelope[0], outA);
        Lane<true, false> lb(b, nullptr, cb, cb.envelope[0], outB);
        const int both = std::min(framesA, framesB);
        int i = 0;
        if (steadyLevel(ca, 0) && steadyLevel(cb, 0)) {
            for (; i < both && !(la.latched(ca.am[0]) && lb.latched(cb.am[0])); ++i) {
                la.template step<kSteadyPitch, false>(i);
                lb.template step<kSteadyPitch, false>(i);
            }
            for (; i < both; ++i) {
                la.template step<kSteadyPitch, true>(i);
                lb.template step<kSteadyPitch, true>(i);
            }
        } else {
            for (; i < both; ++i) {
                la.template step<kSteadyPitch, false>(i);
                lb.template step<kSteadyPitch, false>(i);
            }
        }
        for (int j = i; j < framesA; ++j) la.template step<false, false>(j);
        for (int j = i; j < framesB; ++j) lb.template step<false, false>(j);
        la.finish();
        lb.finish();
    }

    // Whether operator k's envelope and the amplitude modulation hold over
    // the controls' frames.
    static bool steadyLevel(const CFmStretchControls& c, int k) { return c.steadyAm && c.steadyEnvelope[k]; }

    // The amplitude for the envelope and the latched modulation, and with
    // it whether a released operator dies with its next sample: a wave
    // operator when its envelope is silent (whatever the modulation does),
    // the noise source when its amplitude is.
    void updateAmplitude() {
        if (noisePeriod != 0) {
            ampValue = gNoiseAmpTable[ampIndex(envelope)];
            dying = keyState == 2 && ampValue <= 0.0;
        } else {
            ampValue = amplitudeAt(envelope - amLatch);
            dying = keyState == 2 && silent(envelope);
        }
    }

    [[gnu::always_inline]] double waveSample(std::uint32_t offset, int am) {
        const double w = wave[((offset + phase) >> 10) & (kWaveLength - 1)];
        // A crossing latches am; when am is the latched value already, the
        // latch cannot change.
        if (am != amLatch && crosses(prevWave, w)) {
            amLatch = am;
            ampValue = amplitudeAt(envelope - amLatch);
        }
        prevWave = w;
        amplitude = ampValue;
        return ampValue * w;
    }

    [[gnu::always_inline]] double noiseSample() {
        noiseCounter -= noiseStep;
        if (noiseCounter <= 0) {
            noiseSign = (nextNoiseSeed() & 0x80000000u) ? 1 : -1;
            noiseCounter += noisePeriod;
        }
        amplitude = ampValue;
        return noiseSign * ampValue * 4096.0 * 3.6;
    }

    int pitchBase;  // the pitch index before vibrato and modulation
    int detune;
    int multiple;
    int increment = 0;
    const double* wave;
    double prevWave;
    int amLatch;
    int tlLevel;
    double gain;  // the velocity factor for a carrier, else 1
    double prevOutput;
    // feedbackValue as the integer it holds: the phase offset it gives, with
    // no conversion in the feedback loop.
    int feedback;
    int feedbackShift;
    int noiseCounter;
    int noiseStep;
    int noisePeriod;
    int noiseSign;
    int attenuation = -1;
    int envelope = 0;  // tlLevel - attenuation
    double ampValue = 0.0;
};
