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

template <int Algorithm>
void CFmVoice::renderFrames(double* out, int frames) {
    if (active == 0) {
        std::fill_n(out, frames, 0.0);
        return;
    }
    // The operators' per-sample state and envelope clocks in locals for the
    // run; put back when the run ends.
    CFmOperatorRun run[4] = {CFmOperatorRun(ops[0]), CFmOperatorRun(ops[1]), CFmOperatorRun(ops[2]),
                             CFmOperatorRun(ops[3])};
    int egDivider[4];
    std::uint32_t egCounter[4];
    for (int k = 0; k < 4; ++k) {
        egDivider[k] = ops[k].egDivider;
        egCounter[k] = ops[k].egCounter;
    }
    auto putBack = [&] {
        for (int k = 0; k < 4; ++k) {
            run[k].store(ops[k]);
            ops[k].egDivider = egDivider[k];
            ops[k].egCounter = egCounter[k];
        }
    };

    constexpr int kChunk = 64;
    int vibrato[kChunk];
    for (int done = 0; done < frames; done += kChunk) {
        const int n = std::min(kChunk, frames - done);
        double* o = out + done;
        const int vibratoCount = vibLfo.count;
        vibLfo.run(vibrato, n);
        for (int i = 0; i < n; ++i) {
            for (CFmOperatorRun& r : run) r.vibrato = vibrato[i];
            for (int k = 0; k < 4; ++k) {
                if (--egDivider[k] == 0) {
                    ++egCounter[k];
                    egDivider[k] = 2;
                    ops[k].stepEnvelope(static_cast<int>(egCounter[k]));
                    run[k].setAttenuation(ops[k].attenuation);
                }
            }
            if (run[0].keyState == 0 && run[1].keyState == 0 && run[2].keyState == 0 && run[3].keyState == 0) {
                // Idle from here on: the vibrato stops counting with the
                // sample that found the operators silent.
                active = 0;
                vibLfo.count = static_cast<int>(std::min<std::int64_t>(INT_MAX, std::int64_t{vibratoCount} + i + 1));
                std::fill_n(o + i, frames - done - i, 0.0);
                putBack();
                return;
            }
            chipLfo.advance();
            const double sum = renderAlgorithmAs<Algorithm>(run, chipLfo.pmOut, chipLfo.amOut);
            filterEnv.step();
            o[i] = filterEnv.filter.process(sum / 65535.0);
        }
    }
    putBack();
}
