#include "synth/fm_voice.h"

#include <climits>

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
    if (age < INT_MAX) ++age;
    if (active == 0) return 0.0;

    const int vibrato = static_cast<int>(vibLfo.step());
    for (CFmOperator& op : ops) op.vibrato = vibrato;

    for (CFmOperator& op : ops) {
        if (--op.egDivider == 0) {
            ++op.egCounter;
            op.egDivider = 2;
            op.stepEnvelope(static_cast<int>(op.egCounter));
        }
    }

    if (ops[0].keyState == 0 && ops[1].keyState == 0 && ops[2].keyState == 0 && ops[3].keyState == 0) {
        active = 0;
        return 0.0;
    }

    chipLfo.advance();
    const double sum = renderAlgorithm(params[0], ops, chipLfo.pmOut, chipLfo.amOut);
    filterEnv.step();
    return filterEnv.filter.process(sum / 65535.0);
}
