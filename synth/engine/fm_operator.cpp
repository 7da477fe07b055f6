// CFmOperator: its envelope rates, detune, state changes and per-sample output
// with feedback or modulation.
#include "synth/engine/fm_operator.h"

#include <algorithm>

#include "synth/engine/engine_tables.h"

namespace {

// A stage that never steps: 4097 & counter can never equal 2048.
constexpr EgStageRecord kNeverStep = {4097, 2048, 0, 63};

}  // namespace

CFmOperator::CFmOperator() {
    buildEngineTables();
    egStages[kEgAttack] = {0, 0, 0, 0};
    egStages[kEgDecay] = {0, 0, 0, gSustainLevelTable[0]};
    egStages[kEgSustain] = {0, 0, 0, 63};
    egStages[kEgDone] = kNeverStep;
    egStages[kEgRelease] = {0, 0, 0, 63};
    egStages[kEgOff] = kNeverStep;
    egCurrent = egStages[kEgOff];
    updateAttackRate();
    updateDecayRate();
    updateSustainRate();
    updateReleaseRate();
    updateDetune();
}

// Writes mask, phase and increment of a stage (its target stays), and into
// egCurrent when the operator is in that stage. row < 0 is the never-step
// record.
void CFmOperator::setRate(int stage, int row, int increment) {
    EgStageRecord& s = egStages[stage];
    if (row < 0) {
        s.mask = kNeverStep.mask;
        s.phase = kNeverStep.phase;
        s.increment = kNeverStep.increment;
    } else {
        s.mask = kEgRateTable[row].mask;
        s.phase = s.mask >> 1;
        s.increment = increment;
    }
    if (egState == stage) {
        egCurrent.mask = s.mask;
        egCurrent.phase = s.phase;
        egCurrent.increment = s.increment;
    }
}

namespace {

// The rate row for a rate scaled by key; the highest keys with KS 3 would
// run one row past the table.
int rateRow(int keycode, int keyScale, int scaled) {
    const int ks = keycode >> (5 - std::clamp(keyScale, 0, 3));
    return std::clamp(ks + scaled, 0, kEgRateRows - 1);
}

}  // namespace

void CFmOperator::updateAttackRate() {
    if (attackRate == 0) return setRate(kEgAttack, -1, 0);
    const int row = rateRow(keycode, keyScale, 2 * attackRate);
    setRate(kEgAttack, row, row >= 62 ? 128 : kEgRateTable[row].increment);
}

void CFmOperator::updateDecayRate() {
    if (decayRate == 0) return setRate(kEgDecay, -1, 0);
    const int row = rateRow(keycode, keyScale, 2 * decayRate);
    setRate(kEgDecay, row, kEgRateTable[row].increment);
}

void CFmOperator::updateSustainRate() {
    if (sustainRate == 0) return setRate(kEgSustain, -1, 0);
    const int row = rateRow(keycode, keyScale, 2 * sustainRate);
    setRate(kEgSustain, row, kEgRateTable[row].increment);
}

void CFmOperator::updateReleaseRate() {
    const int row = rateRow(keycode, keyScale, 4 * releaseRate + 2);
    setRate(kEgRelease, row, kEgRateTable[row].increment);
}

void CFmOperator::updateDetune() {
    const int q = detune1 / 10;
    const int r = std::min(detune1 % 10, 7);
    // Keys above 122 fall in the last group, which has no detune.
    const int group = std::clamp(keycode >> 2, 0, kDetune1Groups - 1);
    int d = gDetune1Table[group * 4 + (r & 3)];
    if (r & 4) d = -d;
    if (q > 0) d = d * (q + 1) * 2;
    detune = d;
}

void CFmOperator::enterState(int state) {
    egState = state;
    egCurrent = egStages[state];
}

void CFmOperator::advanceEnvelope() {
    const int b = egCurrent.increment + egFraction;
    egFraction = b & 7;
    const int step = b >> 3;
    if (egState == kEgAttack) {
        attenuation += (step * (-attenuation - 1)) >> 4;
        if (attenuation > 0) return;
        attenuation = 0;
        enterState(kEgDecay);
        if (egCurrent.target == 0) enterState(kEgSustain);
        return;
    }
    attenuation += step;
    const int level = attenuation >> 4;
    if (level == 63) {
        attenuation = 1024;
        enterState(kEgNextOnSilence[egState]);
    } else if (level == egCurrent.target) {
        enterState(kEgNextOnTarget[egState]);
    }
}

double CFmOperator::outputWithFeedback(int pm, int am, bool carrier) {
    CFmOperatorRun run(*this, carrier);
    run.setAttenuation(attenuation);
    run.setPitch(vibrato, pm);
    const double result = run.outputWithFeedback(am);
    run.endIfDying();
    run.store(*this);
    return result;
}

double CFmOperator::outputModulated(double modulation, int pm, int am, bool carrier) {
    CFmOperatorRun run(*this, carrier);
    run.setAttenuation(attenuation);
    run.setPitch(vibrato, pm);
    const double result = run.outputModulated(modulation, am);
    run.endIfDying();
    run.store(*this);
    return result;
}
