#include "synth/fm_voice.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "synth/fm_algorithm.h"

namespace {

// The voice reset puts in params: voice-wide values, then per operator AR,
// DR, SR, RR, SL, TL, KS, ML, DT1, DT2, waveform.
constexpr FmVoiceParams kResetVoice = {
    4,  7, 15, 3, 0, 0, 0, 0, 0, 0, 0,  //
    31, 0, 0,  4, 0, 27, 1, 1, 3, 0, 0,  //
    21, 0, 0,  4, 0, 0,  1, 1, 3, 0, 0,  //
    31, 0, 0,  4, 0, 27, 1, 1, 7, 0, 0,  //
    31, 0, 0,  6, 0, 0,  1, 1, 7, 0, 0,
};

}  // namespace

CFmVoice::CFmVoice() { reset(); }

void CFmVoice::reset() {
    oscKeySync = true;
    age = 0;
    key = 0;
    active = 0;
    filterEnv.setFilterType(0.0f);
    filterEnv.targetLevel = 1.0;
    filterEnv.filter.q = 5.0;
    filterEnv.filter.moogResonance = 0.1f;
    filterEnv.filter.updateCoefficients();
    params = kResetVoice;
    chipLfo.reset();
}

void CFmVoice::noteOn(int k, int velocity) {
    age = 0;
    active = 1;
    key = k;
    for (CFmOperator& op : ops) {
        op.keyState = 1;
        op.keycode = k + 9;
        if (oscKeySync) op.phase = 0;
        op.velocityFactor = velocity / 127.0;
        op.egState = kEgAttack;
        op.egCurrent = op.egStages[kEgAttack];
        op.updateDetune();
        op.updateAttackRate();
        op.updateDecayRate();
        op.updateSustainRate();
        op.updateReleaseRate();
        op.feedbackValue = 0.0;
        op.prevOutput = 0.0;
    }
    filterEnv.noteOn();
    vibLfo.count = 0;
}

void CFmVoice::noteOff() {
    active = 2;
    for (CFmOperator& op : ops) {
        op.keyState = 2;
        op.egState = kEgRelease;
        op.egCurrent = op.egStages[kEgRelease];
        if ((op.attenuation & ~15) >= 1008) {
            op.attenuation = 1024;
            op.egState = kEgOff;
            op.egCurrent = op.egStages[kEgOff];
        }
    }
    filterEnv.noteOff();
}

double CFmVoice::render() {
    double out;
    renderRun(&out, 1);
    return out;
}

void CFmVoice::renderRun(double* out, int frames) {
    age = static_cast<int>(std::min<std::int64_t>(INT_MAX, std::int64_t{age} + frames));
    switch (params[0]) {
    case 0: return renderFrames<0>(out, frames);
    case 1: return renderFrames<1>(out, frames);
    case 2: return renderFrames<2>(out, frames);
    case 3: return renderFrames<3>(out, frames);
    case 4: return renderFrames<4>(out, frames);
    case 5: return renderFrames<5>(out, frames);
    case 6: return renderFrames<6>(out, frames);
    case 7: return renderFrames<7>(out, frames);
    default: return renderFrames<kOtherAlgorithm>(out, frames);
    }
}

namespace {

int countOn(int count, int by) { return static_cast<int>(std::min<std::int64_t>(INT_MAX, std::int64_t{count} + by)); }

}  // namespace

// A sounding voice over a run of frames: its operators' per-sample state and
// envelope clocks in locals, put back into the voice when the run ends.
template <int Algorithm>
class CFmVoice::Run {
public:
    explicit Run(CFmVoice& voice)
        : v(voice),
          run{CFmOperatorRun(voice.ops[0]), CFmOperatorRun(voice.ops[1]), CFmOperatorRun(voice.ops[2]),
              CFmOperatorRun(voice.ops[3])},
          divider(voice.ops[0].egDivider),
          counter(voice.ops[0].egCounter) {}
    ~Run() {
        for (int k = 0; k < 4; ++k) {
            run[k].store(v.ops[k]);
            v.ops[k].egDivider = divider;
            v.ops[k].egCounter = counter;
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // One frame's operator sum, to go through filter afterwards; false, with
    // out 0, when the voice falls idle in it.
    [[gnu::always_inline]] bool frame(int vibrato, double& out) {
        for (CFmOperatorRun& r : run) r.vibrato = vibrato;
        if (--divider == 0) {
            ++counter;
            divider = 2;
            for (int k = 0; k < 4; ++k) {
                v.ops[k].stepEnvelope(static_cast<int>(counter));
                run[k].setAttenuation(v.ops[k].attenuation);
            }
        }
        if (run[0].keyState == 0 && run[1].keyState == 0 && run[2].keyState == 0 && run[3].keyState == 0) {
            v.active = 0;
            out = 0.0;
            return false;
        }
        v.chipLfo.advance();
        out = renderAlgorithmAs<Algorithm>(run, v.chipLfo.pmOut, v.chipLfo.amOut);
        return true;
    }

    // Frames from..n-1 of sums from frame through the filter envelope and the
    // voice filter. The filter runs on its own after the operators: its
    // recurrence and the operators' feedback then each have a short loop.
    void filter(double* out, int from, int n) { v.filterEnv.run(out + from, n - from); }

    // Frames from..n-1 of a stretch whose vibrato is computed; false when
    // the voice fell idle (the rest of the stretch then 0, and the vibrato
    // stopped counting with the frame that found the operators silent).
    bool stretch(const int* vibrato, int from, int n, double* out, int vibratoCount) {
        for (int i = from; i < n; ++i) {
            if (!frame(vibrato[i], out[i])) {
                filter(out, from, i);
                v.vibLfo.count = countOn(vibratoCount, i + 1);
                std::fill(out + i + 1, out + n, 0.0);
                return false;
            }
        }
        filter(out, from, n);
        return true;
    }

private:
    CFmVoice& v;
    CFmOperatorRun run[4];
    // The operators' envelope clocks, which run in step: they start alike
    // and only a run moves them, all four at once.
    int divider;
    std::uint32_t counter;
};

namespace {

constexpr int kStretch = 64;  // frames of vibrato computed at a time

}  // namespace

template <int Algorithm>
void CFmVoice::renderFrames(double* out, int frames) {
    if (active == 0) {
        std::fill_n(out, frames, 0.0);
        return;
    }
    Run<Algorithm> r(*this);
    int vibrato[kStretch];
    for (int done = 0; done < frames; done += kStretch) {
        const int n = std::min(kStretch, frames - done);
        double* o = out + done;
        const int vibratoCount = vibLfo.count;
        vibLfo.run(vibrato, n);
        if (!r.stretch(vibrato, 0, n, o, vibratoCount)) {
            std::fill(o + n, out + frames, 0.0);
            return;
        }
    }
}

void CFmVoice::renderRunTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames) {
    if (a.params[0] != b.params[0]) {
        a.renderRun(outA, frames);
        b.renderRun(outB, frames);
        return;
    }
    a.age = countOn(a.age, frames);
    b.age = countOn(b.age, frames);
    switch (a.params[0]) {
    case 0: return renderFramesTogether<0>(a, outA, b, outB, frames);
    case 1: return renderFramesTogether<1>(a, outA, b, outB, frames);
    case 2: return renderFramesTogether<2>(a, outA, b, outB, frames);
    case 3: return renderFramesTogether<3>(a, outA, b, outB, frames);
    case 4: return renderFramesTogether<4>(a, outA, b, outB, frames);
    case 5: return renderFramesTogether<5>(a, outA, b, outB, frames);
    case 6: return renderFramesTogether<6>(a, outA, b, outB, frames);
    case 7: return renderFramesTogether<7>(a, outA, b, outB, frames);
    default: return renderFramesTogether<kOtherAlgorithm>(a, outA, b, outB, frames);
    }
}

// Two voices frame by frame in one loop: each voice's frames wait on its
// first operator's feedback from the frame before, and the other voice's
// work fills that wait.
template <int Algorithm>
void CFmVoice::renderFramesTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames) {
    int vibratoA[kStretch];
    int vibratoB[kStretch];
    int done = 0;
    int resumeA = -1;  // where a voice left alone goes on from, once both runs are put back
    int resumeB = -1;
    if (a.active != 0 && b.active != 0) {
        Run<Algorithm> ra(a);
        Run<Algorithm> rb(b);
        for (; done < frames; done += kStretch) {
            const int n = std::min(kStretch, frames - done);
            double* oa = outA + done;
            double* ob = outB + done;
            const int countA = a.vibLfo.count;
            const int countB = b.vibLfo.count;
            a.vibLfo.run(vibratoA, n);
            b.vibLfo.run(vibratoB, n);
            int i = 0;
            bool liveA = true;
            bool liveB = true;
            for (; i < n && liveA && liveB; ++i) {
                liveA = ra.frame(vibratoA[i], oa[i]);
                liveB = rb.frame(vibratoB[i], ob[i]);
            }
            // The frames each rendered alive, filtered.
            ra.filter(oa, 0, liveA ? i : i - 1);
            rb.filter(ob, 0, liveB ? i : i - 1);
            if (liveA && liveB) continue;
            // One or both fell idle at frame i - 1: each finishes the stretch
            // on its own.
            if (!liveA) {
                a.vibLfo.count = countOn(countA, i);
                std::fill(oa + i, outA + frames, 0.0);
            } else if (ra.stretch(vibratoA, i, n, oa, countA)) {
                resumeA = done + n;
            } else {
                std::fill(oa + n, outA + frames, 0.0);
            }
            if (!liveB) {
                b.vibLfo.count = countOn(countB, i);
                std::fill(ob + i, outB + frames, 0.0);
            } else if (rb.stretch(vibratoB, i, n, ob, countB)) {
                resumeB = done + n;
            } else {
                std::fill(ob + n, outB + frames, 0.0);
            }
            break;
        }
    } else {
        resumeA = resumeB = 0;
    }
    if (resumeA >= 0) a.renderFrames<Algorithm>(outA + resumeA, frames - resumeA);
    if (resumeB >= 0) b.renderFrames<Algorithm>(outB + resumeB, frames - resumeB);
}
