// CFmVoice: note-on and note-off, and rendering, one frame or a run, alone or two
// voices together, each algorithm compiled into its own loop.
#include "synth/engine/fm_voice.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "synth/engine/fm_algorithm.h"
#include "synth/params/param_index.h"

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
    withAlgorithm(params[kAlgorithm], [&]<int A>() { renderFrames<A>(out, frames); });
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
          run{CFmOperatorRun(voice.ops[0], isCarrier(Algorithm, 0)),
              CFmOperatorRun(voice.ops[1], isCarrier(Algorithm, 1)),
              CFmOperatorRun(voice.ops[2], isCarrier(Algorithm, 2)),
              CFmOperatorRun(voice.ops[3], isCarrier(Algorithm, 3))},
          divider(voice.ops[0].egDivider),
          counter(voice.ops[0].egCounter) {
        // Frame by frame (voices that draw noise), the operators track their
        // amplitude themselves; lanes take it from the plan.
        const bool byFrame = voice.drawsNoise();
        for (int k = 0; k < 4; ++k) {
            if (byFrame) run[k].setAttenuation(voice.ops[k].attenuation);
            living += run[k].keyState != 0;
            dying |= run[k].dying;
        }
    }
    ~Run() {
        for (int k = 0; k < 4; ++k) {
            run[k].store(v.ops[k]);
            v.ops[k].egDivider = divider;
            v.ops[k].egCounter = counter;
            if (framed) v.ops[k].vibrato = vibrato;
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // One frame's operator sum, to go through filter afterwards; false, with
    // out 0, when the voice falls idle in it.
    [[gnu::always_inline]] bool frame(int vib, double& out) {
        framed = true;
        vibrato = vib;
        if (--divider == 0) {
            ++counter;
            divider = 2;
            for (int k = 0; k < 4; ++k) {
                v.ops[k].stepEnvelope(static_cast<int>(counter));
                run[k].setAttenuation(v.ops[k].attenuation);
                dying |= run[k].dying;
            }
        }
        if (living == 0) {
            v.active = 0;
            out = 0.0;
            return false;
        }
        CChipLfo& lfo = v.chipLfo;
        lfo.advance();
        // The phase increments follow the vibrato and the pitch modulation.
        if (vib != pitchVibrato || lfo.pmOut != pitchPm) {
            pitchVibrato = vib;
            pitchPm = lfo.pmOut;
            for (CFmOperatorRun& r : run) r.setPitch(vib, lfo.pmOut);
        }
        out = renderAlgorithmAs<Algorithm>(run, lfo.amOut);
        if (dying) {
            dying = false;
            for (CFmOperatorRun& r : run) living -= r.endIfDying();
        }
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

    // A stretch of a voice that draws no noise, rendered operator by
    // operator with the same result as stretch gives: first what the frames
    // need from the voice (plan: envelope ticks, the chip LFO, where each
    // operator ends and where the voice falls idle), then each operator
    // through the frames it sounds in a loop of its own (the first, with
    // its feedback, alone or beside another voice's), then the carriers'
    // sum through the filter (finish). The operators take nothing from the
    // noise generator, so only the order of their own steps matters.
    struct Plan {
        CFmStretchControls c;
        int end[4];  // frames each operator sounds
        bool ends[4];
        int frames;  // frames the voice sounds; n when it does not fall idle
        int n;
        double o[4][CFmStretchControls::kMaxFrames];
    };

    void plan(const int* vib, int n, Plan& p) {
        // Everything the loop moves is in locals: the arrays it fills could
        // otherwise alias the voice's and this run's members.
        int envelope[4];
        int stepMask[4];
        int stepPhase[4];
        unsigned released = 0;  // operators released and still sounding
        for (int k = 0; k < 4; ++k) {
            stepMask[k] = v.ops[k].egCurrent.mask;
            stepPhase[k] = v.ops[k].egCurrent.phase;
            p.end[k] = run[k].keyState != 0 ? n : 0;
            p.ends[k] = false;
            p.c.steadyEnvelope[k] = true;
            envelope[k] = v.ops[k].tlLevel - v.ops[k].attenuation;
            if (run[k].keyState == 2) released |= 1u << k;
        }
        CChipLfo& lfo = v.chipLfo;
        int lfoCounter = lfo.counter;
        const int lfoStep = lfo.step;
        const int lfoPeriod = lfo.period;
        int pm = lfo.pmOut;
        int am = lfo.amOut;
        int egDivider = divider;
        std::uint32_t egCounter = counter;
        int sounding = living;
        int frames = n;
        for (int i = 0; i < n; ++i) {
            if (--egDivider == 0) {
                ++egCounter;
                egDivider = 2;
                for (int k = 0; k < 4; ++k) {
                    // The stage's test (stepEnvelope's) on the locals first:
                    // most ticks step nothing.
                    if ((static_cast<int>(egCounter) & stepMask[k]) != stepPhase[k]) continue;
                    CFmOperator& op = v.ops[k];
                    op.stepEnvelope(static_cast<int>(egCounter));
                    stepMask[k] = op.egCurrent.mask;
                    stepPhase[k] = op.egCurrent.phase;
                    const int e = op.tlLevel - op.attenuation;
                    // A tick before the first frame leaves the stretch steady.
                    if (i > 0 && e != envelope[k]) p.c.steadyEnvelope[k] = false;
                    envelope[k] = e;
                }
            }
            if (sounding == 0) {
                frames = i;
                break;
            }
            lfoCounter += lfoStep;
            if (lfoCounter >= lfoPeriod) {
                lfo.counter = lfoCounter;
                lfo.overflow();
                lfoCounter = lfo.counter;
                pm = lfo.pmOut;
                am = lfo.amOut;
            }
            p.c.shift[i] = vib[i] + pm;
            p.c.am[i] = am;
            for (int k = 0; k < 4; ++k) p.c.envelope[k][i] = envelope[k];
            // A released operator renders the frame its envelope falls
            // silent in, then ends.
            if (released != 0) {
                for (int k = 0; k < 4; ++k) {
                    if ((released >> k & 1) && CFmOperatorRun::silent(envelope[k])) {
                        released &= ~(1u << k);
                        p.ends[k] = true;
                        p.end[k] = i + 1;
                        --sounding;
                    }
                }
            }
        }
        lfo.counter = lfoCounter;
        divider = egDivider;
        counter = egCounter;
        living = sounding;
        if (n > 0) {
            framed = true;
            vibrato = vib[frames < n ? frames : n - 1];
        }
        p.n = n;
        p.frames = frames;
        // Tested after the loop, without early exits: the loop then carries
        // no flags and the tests run as vectors.
        int pitchMoves = 0;
        int amMoves = 0;
        for (int i = 0; i < frames; ++i) {
            pitchMoves |= p.c.shift[i] ^ p.c.shift[0];
            amMoves |= p.c.am[i] ^ p.c.am[0];
        }
        p.c.steadyPitch = pitchMoves == 0;
        p.c.steadyAm = amMoves == 0;
        for (int k = 0; k < 4; ++k) p.end[k] = std::min(p.end[k], frames);
    }

    void renderFirst(Plan& p) {
        run[0].renderStretch<true, false>(nullptr, p.c, 0, p.end[0], p.o[0]);
    }
    static void renderFirstTogether(Run& a, Plan& pa, Run& b, Plan& pb) {
        CFmOperatorRun::renderFeedbackTogether(a.run[0], pa.c, pa.end[0], pa.o[0], b.run[0], pb.c, pb.end[0],
                                               pb.o[0]);
    }

    // The rest of the plan's stretch into out; false when the voice fell
    // idle in it (as stretch).
    bool finish(Plan& p, double* out, int vibratoCount) {
        const int frames = p.frames;
        double sum[CFmStretchControls::kMaxFrames];
        // An operator gives 0 once it has ended.
        auto silenceEnded = [&](int k) { std::fill(p.o[k] + p.end[k], p.o[k] + frames, 0.0); };
        auto render = [&]<bool kModulated>(int k, const double* modulation) {
            run[k].template renderStretch<false, kModulated>(modulation, p.c, k, p.end[k], p.o[k]);
            silenceEnded(k);
        };
        auto add = [&](const double* x, const double* y) {
            for (int i = 0; i < frames; ++i) sum[i] = x[i] + y[i];
            return sum;
        };
        silenceEnded(0);
        const double(&o)[4][CFmStretchControls::kMaxFrames] = p.o;
        switch (Algorithm) {
        case 0:
            render.template operator()<true>(1, o[0]);
            render.template operator()<true>(2, o[1]);
            render.template operator()<true>(3, o[2]);
            std::copy(o[3], o[3] + frames, out);
            break;
        case 1:
            render.template operator()<false>(1, nullptr);
            render.template operator()<true>(2, add(o[0], o[1]));
            render.template operator()<true>(3, o[2]);
            std::copy(o[3], o[3] + frames, out);
            break;
        case 2:
            render.template operator()<false>(1, nullptr);
            render.template operator()<true>(2, o[1]);
            render.template operator()<true>(3, add(o[0], o[2]));
            std::copy(o[3], o[3] + frames, out);
            break;
        case 3:
            render.template operator()<true>(1, o[0]);
            render.template operator()<false>(2, nullptr);
            render.template operator()<true>(3, add(o[1], o[2]));
            std::copy(o[3], o[3] + frames, out);
            break;
        case 4:
            render.template operator()<true>(1, o[0]);
            render.template operator()<false>(2, nullptr);
            render.template operator()<true>(3, o[2]);
            for (int i = 0; i < frames; ++i) out[i] = o[1][i] + o[3][i];
            break;
        case 5:
            for (int k = 1; k < 4; ++k) render.template operator()<true>(k, o[0]);
            for (int i = 0; i < frames; ++i) out[i] = o[1][i] + o[2][i] + o[3][i];
            break;
        case 6:
            render.template operator()<true>(1, o[0]);
            for (int k = 2; k < 4; ++k) render.template operator()<false>(k, nullptr);
            for (int i = 0; i < frames; ++i) out[i] = o[1][i] + o[2][i] + o[3][i];
            break;
        default:
            for (int k = 1; k < 4; ++k) render.template operator()<false>(k, nullptr);
            for (int i = 0; i < frames; ++i) out[i] = Algorithm == 7 ? o[0][i] + o[1][i] + o[2][i] + o[3][i] : 0.0;
            break;
        }
        for (int k = 0; k < 4; ++k)
            if (p.ends[k]) run[k].keyState = 0;
        filter(out, 0, frames);
        if (frames == p.n) return true;
        v.active = 0;
        v.vibLfo.count = countOn(vibratoCount, frames + 1);
        std::fill(out + frames, out + p.n, 0.0);
        return false;
    }

    // One stretch of a voice that draws no noise.
    bool stretchByOperator(const int* vib, int n, double* out, int vibratoCount) {
        Plan p;
        plan(vib, n, p);
        renderFirst(p);
        return finish(p, out, vibratoCount);
    }

private:
    CFmVoice& v;
    CFmOperatorRun run[4];
    int living = 0;      // operators whose key state is not 0
    bool dying = false;  // whether an operator ends after this frame's sample
    bool framed = false;
    int vibrato = 0;     // the last frame's, for the operators to keep
    // The vibrato and pitch modulation the increments were set for.
    int pitchVibrato = INT_MIN;
    int pitchPm = INT_MIN;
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
    const bool noise = drawsNoise();
    int vibrato[kStretch];
    for (int done = 0; done < frames; done += kStretch) {
        const int n = std::min(kStretch, frames - done);
        double* o = out + done;
        const int vibratoCount = vibLfo.count;
        vibLfo.run(vibrato, n);
        if (!(noise ? r.stretch(vibrato, 0, n, o, vibratoCount) : r.stretchByOperator(vibrato, n, o, vibratoCount))) {
            std::fill(o + n, out + frames, 0.0);
            return;
        }
    }
}

void CFmVoice::renderRunTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames) {
    if (a.params[kAlgorithm] != b.params[kAlgorithm] || a.drawsNoise() != b.drawsNoise()) {
        a.renderRun(outA, frames);
        b.renderRun(outB, frames);
        return;
    }
    a.age = countOn(a.age, frames);
    b.age = countOn(b.age, frames);
    withAlgorithm(a.params[kAlgorithm], [&]<int A>() {
        if (a.drawsNoise()) renderFramesTogether<A>(a, outA, b, outB, frames);
        else renderByOperatorTogether<A>(a, outA, b, outB, frames);
    });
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

// Two voices that draw no noise, stretch by stretch, their first operators
// in one loop; once one falls idle the other goes on alone.
template <int Algorithm>
void CFmVoice::renderByOperatorTogether(CFmVoice& a, double* outA, CFmVoice& b, double* outB, int frames) {
    if (a.active == 0 || b.active == 0) {
        a.renderFrames<Algorithm>(outA, frames);
        b.renderFrames<Algorithm>(outB, frames);
        return;
    }
    int vibratoA[kStretch];
    int vibratoB[kStretch];
    using R = Run<Algorithm>;
    R ra(a);
    R rb(b);
    typename R::Plan pa;
    typename R::Plan pb;
    bool liveA = true;
    bool liveB = true;
    for (int done = 0; done < frames && (liveA || liveB); done += kStretch) {
        const int n = std::min(kStretch, frames - done);
        const int countA = a.vibLfo.count;
        const int countB = b.vibLfo.count;
        if (liveA) {
            a.vibLfo.run(vibratoA, n);
            ra.plan(vibratoA, n, pa);
        }
        if (liveB) {
            b.vibLfo.run(vibratoB, n);
            rb.plan(vibratoB, n, pb);
        }
        if (liveA && liveB) R::renderFirstTogether(ra, pa, rb, pb);
        else if (liveA) ra.renderFirst(pa);
        else rb.renderFirst(pb);
        if (liveA && !ra.finish(pa, outA + done, countA)) {
            liveA = false;
            std::fill(outA + done + n, outA + frames, 0.0);
        }
        if (liveB && !rb.finish(pb, outB + done, countB)) {
            liveB = false;
            std::fill(outB + done + n, outB + frames, 0.0);
        }
    }
}
