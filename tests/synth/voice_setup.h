// Test helpers: put an FM voice into a known state field by field, the way
// the parameter model writes it.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "synth/engine_tables.h"
#include "synth/fm_voice.h"

namespace voice_setup {

// One operator's settings in FmVoiceParams order.
struct OperatorSettings {
    int ar = 31, dr = 0, sr = 0, rr = 15, sl = 0, tl = 127, ks = 0, ml = 1, dt1 = 0, dt2 = 0, wave = 0;
};

inline void applyOperator(CFmOperator& op, const OperatorSettings& s) {
    op.attackRate = s.ar;
    op.decayRate = s.dr;
    op.sustainRate = s.sr;
    op.releaseRate = s.rr;
    op.egStages[1].target = gSustainLevelTable[s.sl];
    op.tlLevel = (128 - s.tl) * 8;
    op.keyScale = s.ks;
    op.multiple = s.ml == 0 ? 1 : 2 * s.ml;
    op.detune1 = s.dt1;
    op.detune2Offset = kDetune2Offsets[s.dt2];
    op.waveform = s.wave;
    op.updateAttackRate();
    op.updateDecayRate();
    op.updateSustainRate();
    op.updateReleaseRate();
    op.updateDetune();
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
    v.params[0] = algorithm;
    v.params[1] = fl;
    for (int i = 0; i < 4; ++i) {
        applyOperator(v.ops[i], ops[i]);
        v.ops[i].feedbackShift = (fl & 7) == 0 ? 31 : 9 - (fl & 7);
    }
}

// Chip LFO settings as the parameter model applies them.
inline void applyChipLfo(CChipLfo& lfo, int wave, int speed, int pmd, int amd, int pms, int ams) {
    lfo.wave = wave;
    lfo.speed = speed;
    lfo.rateStep = 16 + (speed & 15);
    int n = 15 - (speed >> 4);
    if (n == 0) {
        n = 1;
        lfo.rateStep *= 2;
    }
    lfo.period = (8 << n) << 12;
    lfo.counter = 0;
    lfo.pmd = pmd;
    lfo.amd = amd;
    lfo.pmMul = kPmsMul[pms];
    lfo.pmShift = kPmsShift[pms];
    lfo.pmDepth = pmd * lfo.pmMul;
    lfo.amShift = (ams - 1) & 31;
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
