/*
 * Runs one FM operator: its envelope, its phase and its output sample. The update functions turn
 * rates scaled by keycode and key scale into stage records through setRate, which also patches
 * egCurrent; stepEnvelope, clocked by a counter the caller passes, moves attenuation through the
 * stages. The output functions advance phase, then scale a wave or noise sample by the exponential
 * table at tlLevel minus attenuation. A released operator (key state 2) drops to 0 once that level
 * is silent, and from then on both outputs return 0.
 */
#include "synth/fm_operator.h"

#include <algorithm>

#include "synth/engine_tables.h"

namespace {

// A stage that never steps: 4097 & counter can never equal 2048.
constexpr EgStageRecord kNeverStep = {4097, 2048, 0, 63};

int ampIndex(int i) { return std::clamp(i, kAmpIndexLow, kAmpIndexHigh); }

}  // namespace

CFmOperator::CFmOperator() {
    buildEngineTables();
    egStages[kEgAttack] = {0, 0, 0, 0};
    egStages[kEgDecay] = {0, 0, 0, gSustainLevelTable[0]};
    // Target 63 is the level stepEnvelope checks for silence first, so sustain and release leave
    // only through kEgNextOnSilence.
    egStages[kEgSustain] = {0, 0, 0, 63};
    egStages[kEgDone] = kNeverStep;
    egStages[kEgRelease] = {0, 0, 0, 63};
    egStages[kEgOff] = kNeverStep;
    // The never-step record: stepEnvelope does nothing until a note enters a stage.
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
        // For a mask such as 7 the phase is 3, so the stage steps when counter & 7 == 3, once in
        // eight counts.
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
    // KS 0 adds keycode >> 5 and KS 3 adds keycode >> 2; for keycode 69 and KS 3 that is 17, so DR
    // 10 (scaled 20) reads row 37.
    const int ks = keycode >> (5 - std::clamp(keyScale, 0, 3));
    return std::clamp(ks + scaled, 0, kEgRateRows - 1);
}

}  // namespace

void CFmOperator::updateAttackRate() {
    if (attackRate == 0) return setRate(kEgAttack, -1, 0);
    const int row = rateRow(keycode, keyScale, 2 * attackRate);
    // Increment 128 gives step 16 in stepEnvelope, which moves attenuation straight to -1 and so
    // ends the attack in one step.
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
    // detune1 is read as tens and units: 15 gives q 1 and r 5, an entry from column 1, negated by
    // bit 2 and multiplied by (1 + 1) * 2 = 4; units 8 and 9 read as 7.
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

void CFmOperator::stepEnvelope(int counter) {
    if ((counter & egCurrent.mask) != egCurrent.phase) return;
    // Increments count in eighths of a step, with the remainder kept in egFraction: increment 12
    // from fraction 0 gives step 1, then step 2.
    const int b = egCurrent.increment + egFraction;
    egFraction = b & 7;
    const int step = b >> 3;
    if (egState == kEgAttack) {
        // Moves step sixteenths of the distance to -1; the right shift of the negative product
        // rounds down, so any step of at least 1 lowers attenuation.
        attenuation += (step * (-attenuation - 1)) >> 4;
        if (attenuation > 0) return;
        attenuation = 0;
        enterState(kEgDecay);
        // The target check below runs only after a step adds, so a decay target of 0 would never
        // be met; sustain starts at once instead.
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

void CFmOperator::advancePhase(int pm) {
    // Keys above 122, wide bends, vibrato and detune run past the table's
    // ends; the pitch holds at the first or last entry.
    const int index = std::clamp(keycode * 64 + vibrato + bend + detune2Offset + pm + 6, 0, kPitchTableSize - 1);
    const int increment = ((gPitchTable[index] + detune) * multiple) >> 7;
    phase += static_cast<std::uint32_t>(increment);
}

double CFmOperator::waveSample(std::uint32_t offset, int am, bool carrier) {
    const double w = gWaveTable[waveform & 3][((offset + phase) >> 10) & (kWaveLength - 1)];
    // AM is latched only where the wave crosses or reaches zero.
    if ((prevWave < 0.0 && w >= 0.0) || (prevWave > 0.0 && w <= 0.0)) amLatch = am;
    prevWave = w;
    const int envelope = tlLevel - attenuation;
    amplitude = gExpTable[ampIndex(envelope - amLatch)] * (carrier ? velocityFactor : 1.0);
    const double result = amplitude * w;
    // The operator dies with its envelope, whatever the modulation does.
    if (keyState == 2 && gExpTable[ampIndex(envelope)] == 0) keyState = 0;
    return result;
}

double CFmOperator::outputWithFeedback(int pm, int am, bool carrier) {
    if (keyState == 0) return 0.0;
    advancePhase(pm);
    const double result = waveSample(static_cast<std::uint32_t>(static_cast<int>(feedbackValue)), am, carrier);
    // The sum of this and the previous output, shifted by feedbackShift, is the next call's phase
    // offset.
    feedbackValue = static_cast<double>(static_cast<int>(result + prevOutput) >> feedbackShift);
    prevOutput = result;
    return result;
}

double CFmOperator::noiseSample() {
    noiseCounter -= noiseStep;
    if (noiseCounter <= 0) {
        // The counter falls by noiseStep each sample; when it reaches zero the sign is redrawn
        // from the seed's top bit, and noisePeriod is added back, keeping the remainder.
        noiseSign = (nextNoiseSeed() & 0x80000000u) ? 1 : -1;
        noiseCounter += noisePeriod;
    }
    amplitude = gNoiseAmpTable[ampIndex(tlLevel - attenuation)];
    if (keyState == 2 && amplitude <= 0.0) keyState = 0;
    return noiseSign * amplitude * 4096.0 * 3.6;
}

double CFmOperator::outputModulated(double modulation, int pm, int am, bool carrier) {
    if (keyState == 0) return 0.0;
    advancePhase(pm);
    if (noisePeriod != 0) return noiseSample();
    return waveSample(static_cast<std::uint32_t>(static_cast<int>(modulation)), am, carrier);
}
