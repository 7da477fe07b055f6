// Test helpers: put an FM voice into a known state through the plug-in's own
// parameter model. The settings are sent, as integers n / kParamMax, to voice 0
// of an instance made for the purpose, and what they set there is copied into
// the operator, voice or LFO under test.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "synth/engine/fm_voice.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "synth/plugin/quorbel_vst.h"

namespace voice_setup {

// One operator's settings in FmVoiceParams order.
struct OperatorSettings {
    int ar = 31, dr = 0, sr = 0, rr = 15, sl = 0, tl = 127, ks = 0, ml = 1, dt1 = 0, dt2 = 0, wave = 0;
};

inline std::unique_ptr<QuorbelVST> makeModel() { return std::make_unique<QuorbelVST>(nullptr); }

inline void sendInteger(QuorbelVST& model, int index, int n) {
    model.setParameter(index, static_cast<float>(n) / kParamMax[index]);
}

// The model's operator n (0..3) of voice 0 after its settings.
inline const CFmOperator& modelOperator(QuorbelVST& model, int n, const OperatorSettings& s) {
    const int values[kOpParamStride] = {s.ar, s.dr, s.sr, s.rr, s.sl, s.tl, s.ks, s.ml, s.dt1, s.dt2, s.wave};
    for (int j = 0; j < kOpParamStride; ++j) sendInteger(model, kOp1AttackRate + kOpParamStride * n + j, values[j]);
    return model.voices[0].ops[n];
}

inline void copySettings(CFmOperator& op, const CFmOperator& set) {
    op.attackRate = set.attackRate;
    op.decayRate = set.decayRate;
    op.sustainRate = set.sustainRate;
    op.releaseRate = set.releaseRate;
    op.egStages[1].target = set.egStages[1].target;
    op.tlLevel = set.tlLevel;
    op.keyScale = set.keyScale;
    op.multiple = set.multiple;
    op.detune1 = set.detune1;
    op.detune2Offset = set.detune2Offset;
    op.waveform = set.waveform;
    op.updateAttackRate();
    op.updateDecayRate();
    op.updateSustainRate();
    op.updateReleaseRate();
    op.updateDetune();
}

inline void applyOperator(CFmOperator& op, const OperatorSettings& s) {
    const auto model = makeModel();
    copySettings(op, modelOperator(*model, 0, s));
}

// Operator settings that never sound.
inline OperatorSettings silent() { return {}; }

// A loud operator at full level.
inline OperatorSettings loud(int wave = 0, int ml = 0) {
    OperatorSettings s;
    s.tl = 0;
    s.wave = wave;
    s.ml = ml;
    return s;
}

inline void applyVoice(CFmVoice& v, int algorithm, int fl, const OperatorSettings (&ops)[4]) {
    const auto model = makeModel();
    sendInteger(*model, kAlgorithm, algorithm);
    sendInteger(*model, kFeedback, fl);
    const CFmVoice& set = model->voices[0];
    v.params[kAlgorithm] = set.params[kAlgorithm];
    v.params[kFeedback] = set.params[kFeedback];
    for (int i = 0; i < 4; ++i) {
        copySettings(v.ops[i], modelOperator(*model, i, ops[i]));
        v.ops[i].feedbackShift = set.ops[i].feedbackShift;
    }
}

// Chip LFO settings: waveform, speed, PMD, AMD, PMS and AMS.
inline void applyChipLfo(CChipLfo& lfo, int wave, int speed, int pmd, int amd, int pms, int ams) {
    const int values[7] = {wave, 0, speed, pmd, amd, pms, ams};
    const auto model = makeModel();
    for (int i = kChipLfoWave; i <= kChipLfoAms; ++i)
        if (i != kChipLfoSync) sendInteger(*model, i, values[i - kChipLfoWave]);
    const CChipLfo& set = model->voices[0].chipLfo;
    lfo.wave = set.wave;
    lfo.speed = set.speed;
    lfo.rateStep = set.rateStep;
    lfo.period = set.period;
    lfo.counter = set.counter;
    lfo.pmd = set.pmd;
    lfo.amd = set.amd;
    lfo.pmMul = set.pmMul;
    lfo.pmShift = set.pmShift;
    lfo.pmDepth = set.pmDepth;
    lfo.amShift = set.amShift;
    lfo.selectWave();
    lfo.updatePm();
    lfo.updateAm();
}

// 64-bit FNV-1a over the bits of a stream of doubles.
class Checksum {
public:
    void add(double x) {
        peak = std::max(peak, std::fabs(x));
        const auto bits = std::bit_cast<std::uint64_t>(x);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 0x100000001b3ull;
        }
    }
    std::uint64_t value() const { return hash; }
    double loudest() const { return peak; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
    double peak = 0.0;
};

}  // namespace voice_setup
