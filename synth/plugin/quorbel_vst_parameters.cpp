// QuorbelVST's parameter model: every parameter lives in the engine field it
// sets, and getParameter computes it back from there.
//
// A value is NaN-checked and clamped into 0..1 before use. Setting a
// parameter to the value it reads back leaves the engine exactly as it was:
// read-backs are chosen so that they convert to the held setting again, and
// steps with side effects (restarting a counter, clearing filter memory or a
// delay line) are skipped when the setting they would make is already there.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "synth/engine/engine_tables.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "synth/plugin/quorbel_vst.h"

// The host's parameter count and the engine's parameter table must agree, or indices would reach
// past kParamMax and the views' arrays.
static_assert(kNumParams == kParamCount);

namespace {

// After these indices setParameter calls the editor's idle so the display follows the change.
bool refreshesEditor(int index) {
    return index == kOp1Detune2 || index == kOp2Detune2 || index == kOp3Detune2 || index == kOp4Detune2 ||
           index == kOp4Waveform;
}

// The value in 0..1 nearest to guess whose forward conversion gives exactly
// held, so that setting the value read back reproduces the held setting.
template <typename Forward>
float readBackExactly(float guess, double held, Forward forward) {
    // Tries up to eight float steps each side of the clamped guess, the upward one first at each
    // step, and falls back to the guess when none converts exactly to held.
    guess = std::clamp(guess, 0.0f, 1.0f);
    if (forward(guess) == held) return guess;
    float down = guess;
    float up = guess;
    for (int step = 0; step < 8; ++step) {
        up = std::nextafter(up, 2.0f);
        down = std::nextafter(down, -1.0f);
        if (up <= 1.0f && forward(up) == held) return up;
        if (down >= 0.0f && forward(down) == held) return down;
    }
    return guess;
}

double filterGainDb(float x) { return x * 25.0f; }
double filterQ(float x) {
    const float q = x * 50.0f;
    // A resonance of 0 would give Q = 0, so it is held at 0.01 instead; the read-back uses
    // moogResonance, which keeps the 0.
    return q > 0.0f ? q : 0.01;
}
// x = 0 gives 0.01 and x = 1 gives about 598.7.
double chorusRate(float x) { return std::exp(11.0 * x) / 100.0; }
double vibratoDepth(float x) { return std::exp(11.0 * x) / 80.0; }
double toneFrequency(float x) {
    // x = 0 gives 10^1.5, about 31.6 Hz, and x = 1 gives 10^4.3, about 19953 Hz; toneLevel below
    // is the inverse.
    const float exponent = (x * 56.0f + 30.0f) / 20.0f;
    return std::pow(10.0, static_cast<double>(exponent));
}
float toneLevel(double frequency) { return static_cast<float>((20.0 * std::log10(frequency) - 30.0) / 56.0); }

// spread = ((s - 0.5) / K) * K: the quotient in single precision, the product
// in double precision.
double spreadOf(float excess, float k) {
    // The quotient is rounded to float before the product, so the result can differ slightly from
    // excess itself; read-backs compare against this same value.
    const float quotient = excess / k;
    return static_cast<double>(quotient) * k;
}

// A chorus placement with these settings, skipped when the unit holds them
// already at the distance they give.
void placeChorus(CChorus& c, double depth, double rate, double spread) {
    // The fields are written in every case; only place() is skipped, so setting a held value again
    // leaves the running chorus where it is.
    const bool same = c.depth == depth && c.rate == rate && c.spread == spread;
    c.depth = depth;
    c.rate = rate;
    c.spread = spread;
    if (same && c.writeDistance() == c.placementOffset()) return;
    c.place();
}

// Unit u of the pair takes the spread of the stereo spread rule for s: the
// side that s leans away from gets the excess over the middle.
double unitSpread(int u, float s, float k) {
    // Example with s = 0.75 and k = 127: unit 1 gets about 0.25 * 127 = 31.75 and unit 0 gets 0; s
    // = 0.5 gives both 0.
    if (s > 0.5f) return u == 1 ? spreadOf(s - 0.5f, k) : 0.0;
    if (s < 0.5f) return u == 0 ? spreadOf(0.5f - s, k) : 0.0;
    return 0.0;
}

// A delay unit ends with `time` t and `spread` s at the distance of a spread
// placement; skipped when it is there already.
void placeDelay(CDelay& d, double t, double s) {
    // Time is written only when placing, since placeSpread works from the unit's time.
    if (d.time == t && d.spread == s && d.writeDistance() == d.spreadOffset(s)) return;
    d.time = t;
    d.placeSpread(s);
}

void placeDelayTime(CDelay& d, double t) {
    if (d.time == t && d.writeDistance() == d.timeOffset(t)) return;
    d.placeTime(t);
}

// value, not NaN, clamped into 0..1 by its bits rather than by comparisons,
// which take subnormals for zero while rendering (denormals are zero there)
// and would let a negative one through. Zero, subnormals and every negative
// value give +0, whatever the floating-point mode.
float unitValue(float value) {
    // Examples: -0.0 and 1e-40 give 0, 2.5 and +infinity give 1, and 0.3 passes unchanged. A NaN
    // would pass through, so callers check it first.
    const auto bits = std::bit_cast<uint32_t>(value);
    const bool negative = (bits & 0x80000000u) != 0;
    const bool zeroOrSubnormal = (bits & 0x7f800000u) == 0;
    if (negative || zeroOrSubnormal) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// The delay time as set, in ms. A stereo spread leaning to unit 0 puts up to
// 0.5 ms more than that into unit 0's time, and unit 1 then holds the time
// itself. In mono the time is what the one unit that plays holds.
double delayTimeAsSet(const CDelay (&units)[2], int type) {
    const double excess = units[0].time - units[1].time;
    // The 1e-3 allows for rounding in the lean added by kDelayTime. Example: unit 0 at 499.7 and
    // unit 1 at 499.5 in stereo read back 499.5.
    const bool leaned = excess > 0.0 && excess <= 0.5 + 1e-3;
    return type != 1 && leaned ? units[1].time : units[0].time;
}

int effectType(float x) {
    // x * 3 gives 0, 1, or 2 and above, with x = 1 giving 3 and so 2. The read-back type * 0.5
    // returns 0, 0.5 or 1, which convert back to the same type.
    const int t = static_cast<int>(x * 3.0f);
    return t == 0 ? 0 : t == 1 ? 1 : 2;
}

}  // namespace

void QuorbelVST::setParameter(VstInt32 index, float value) {
    // The bank commands act only on exactly 1.0 and run before any lock is taken, since they do
    // file and window work.
    if (index == kCmdSaveBank || index == kCmdLoadBank || index == kCmdRenameProgram) {
        if (value != 1.0f) return;
        if (index == kCmdSaveBank) saveBankCommand();
        if (index == kCmdLoadBank) loadBankCommand();
        if (index == kCmdRenameProgram) renameCommand();
        return;
    }
    // A NaN is dropped before locking, so it never reaches the queue.
    if (std::isnan(value)) return;
    {
        // The host lock is held across the mode check, so the mode cannot change between choosing
        // to queue and queueing.
        std::lock_guard<std::mutex> host(engineLock.hostLock);
        if (engineLock.running()) {
            queueParameter(index, value);
        } else {
            std::lock_guard<CEngineLock> engine(engineLock);
            applyParameter(index, value);
        }
    }
    // The editor is refreshed after both locks are released.
    if (refreshesEditor(index) && editor) editor->idle();
}

float QuorbelVST::getParameter(VstInt32 index) {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    // Running, the value comes from a view published after every command queued so far was
    // applied, so a set followed by a get reads the new value; out-of-range indices read 0.
    if (engineLock.running()) return index >= 0 && index < kNumParams ? settledView().param[index] : 0.0f;
    std::lock_guard<CEngineLock> engine(engineLock);
    return readParameter(index);
}

void QuorbelVST::applyParameter(int index, float value) {
    // These act only on exactly 1.0. Previous and next stop at the first and last program rather
    // than wrapping.
    if (index == kCmdPrevProgram || index == kCmdNextProgram || index == kCmdResetVoices) {
        if (value != 1.0f) return;
        if (index == kCmdPrevProgram) applyProgram(std::max(curProgram - 1, 0));
        if (index == kCmdNextProgram) applyProgram(std::min(curProgram + 1, kNumPrograms - 1));
        if (index == kCmdResetVoices) resetVoices();
        return;
    }
    // Checked again here because MIDI handlers and the constructor call in without going through
    // setParameter.
    if (index < 0 || index >= kParamCount || std::isnan(value)) return;
    const float x = unitValue(value);
    if (index < kFmVoiceParamCount) {
        applyVoiceParameter(index, x, kParamMax[index]);
        return;
    }
    if ((index >= kFilterEnvAttack && index <= kFilterEnvSustainLevel) ||
        (index >= kVoiceFilterType && index <= kFilterEnvAmount)) {
        applyVoiceFilterParameter(index, x);
        return;
    }
    switch (index) {
    case kNoiseSwitch:
        for (CFmVoice& v : voices) v.ops[3].noiseEnabled = x != 0.0f;
        break;
    case kNoiseFrequency: {
        // n is 0..31, and period is (32 - n) << 25 but at least noiseStep: n = 0 gives 2^30, n =
        // 31 gives 2^25. The period follows noiseEnabled as it stands now, so the switch must be
        // set before the frequency for the period to start.
        const int n = static_cast<int>(x * 31.0f);
        for (CFmVoice& v : voices) {
            CFmOperator& op = v.ops[3];
            op.noiseFrequency = n;
            const int period = op.noiseEnabled ? std::max((32 - n) << 25, op.noiseStep) : 0;
            if (period == op.noisePeriod) continue;
            op.noisePeriod = period;
            // The counter restarts only when the period actually changes to a non-zero value.
            if (period != 0) op.noiseCounter = period;
        }
        break;
    }
    case kPolyphony:
        // x = 0 gives 1 voice and x = 1 gives 8; the read-back polyphony / 8 converts back to the
        // same count.
        polyphony = std::max(static_cast<int>(x * 8.0f), 1);
        break;
    case kGlobalFilterType:
        // setType runs only when the whole-number type changes, so setting the held type again
        // leaves the filter's state untouched.
        if (static_cast<int>(x * 8.0f) != globalFilter.type) globalFilter.setType(x);
        break;
    case kGlobalFilterFreq:
        // Only stored; no filter coefficients are worked out here.
        lfFreq = x;
        break;
    case kGlobalFilterResonance:
        globalFilter.q = filterQ(x);
        globalFilter.moogResonance = x;
        globalFilter.updateCoefficients();
        break;
    case kGlobalFilterBandwidth:
        // Bandwidth 0..4, read back as a quarter of it.
        globalFilter.bandwidth = x * 4.0f;
        globalFilter.updateCoefficients();
        break;
    case kGlobalFilterGain:
        globalFilter.gainDb = filterGainDb(x);
        globalFilter.updateCoefficients();
        break;
    case kChorusType:
        // Only the enabled flags change; stereo spread placement happens when kChorusSpread is
        // set.
        chorusType = effectType(x);
        for (CChorus& c : chorus) c.enabled = chorusType != 0;
        break;
    case kChorusDepth:
        // Depth 0..127; each unit keeps its own rate and spread.
        for (CChorus& c : chorus) placeChorus(c, x * 127.0, c.rate, c.spread);
        break;
    case kChorusRate:
        for (CChorus& c : chorus) placeChorus(c, c.depth, chorusRate(x), c.spread);
        break;
    case kChorusFeedback:
        for (CChorus& c : chorus) c.feedback = x;
        break;
    case kChorusLevel:
        for (CChorus& c : chorus) c.level = x;
        break;
    case kChorusSpread:
        chorusSpread = x;
        // Outside stereo (type 2) the spread is only stored and no unit moves.
        if (chorusType == 2)
            for (int u = 0; u < 2; ++u)
                placeChorus(chorus[u], chorus[u].depth, chorus[u].rate, unitSpread(u, x, 127.0f));
        break;
    case kDelayType:
        delayType = effectType(x);
        for (CDelay& d : delay) d.enabled = delayType != 0;
        break;
    case kDelayTime: {
        // 0..999 ms; with delay type 0 no unit is placed.
        const double t = x * 999.0;
        if (delayType == 1) placeDelayTime(delay[0], t);
        if (delayType == 2) {
            // A spread leaning to unit 0 lengthens its time itself by the
            // excess as well, on top of ten times that in the placement:
            // T + 11 (0.5 - s) ms in all. Unit 1 holds T.
            const float lean = 0.5f - delaySpread;
            // Example: spread 0.3 leans 0.2 toward unit 0, so x = 0.5 gives unit 0 about 499.7 ms
            // and unit 1 499.5 ms.
            const double t0 = lean > 0.0f ? static_cast<double>(lean / 999.0f + x) * 999.0 : t;
            placeDelay(delay[0], t0, unitSpread(0, delaySpread, 999.0f));
            placeDelay(delay[1], t, unitSpread(1, delaySpread, 999.0f));
        }
        break;
    }
    case kDelayFeedback:
        for (CDelay& d : delay) d.feedback = x;
        break;
    case kDelayTone:
        for (CDelay& d : delay) {
            // Zero switches the tone off and leaves its frequency as it was.
            if (x == 0.0f) {
                d.tone.enabled = false;
                continue;
            }
            const double frequency = toneFrequency(x);
            const float bandwidth = 0.4f;
            // Skipped when the tone already has this setup, so its filter state is kept.
            if (d.tone.enabled && d.tone.type == 1 && d.tone.frequency == frequency &&
                d.tone.bandwidth == bandwidth)
                continue;
            d.tone.frequency = frequency;
            d.tone.updateCoefficients();
            d.tone.bandwidth = bandwidth;
            d.tone.updateCoefficients();
            // 0.125 * 8 gives type 1, the type the check above compares against.
            d.tone.setType(0.125f);
        }
        break;
    case kDelayWet:
        for (CDelay& d : delay) d.wet = x;
        break;
    case kDelaySpread:
        // Unlike kDelayTime, this leaves each unit's time as it is and moves only the placement,
        // and only in stereo.
        delaySpread = x;
        if (delayType == 2)
            for (int u = 0; u < 2; ++u) {
                const double s = unitSpread(u, x, 999.0f);
                CDelay& d = delay[u];
                if (d.spread == s && d.writeDistance() == d.spreadOffset(s)) continue;
                d.placeSpread(s);
            }
        break;
    case kVibratoSwitch:
        for (CFmVoice& v : voices) v.vibLfo.on = x != 0.0f;
        break;
    case kVibratoType:
        // x * 3 gives 0..3, with x = 1 the only way to reach 3; read back as type / 3.
        for (CFmVoice& v : voices) v.vibLfo.type = static_cast<int>(x * 3.0f);
        break;
    case kVibratoDelay:
        // 0..1000 ms.
        for (CFmVoice& v : voices) v.vibLfo.delayMs = x * 1000.0;
        break;
    case kVibratoDepth:
        for (CFmVoice& v : voices) v.vibLfo.depth = vibratoDepth(x);
        break;
    case kVibratoRate:
        // 0..32, read back as a 32nd of it.
        for (CFmVoice& v : voices) v.vibLfo.rate = x * 32.0;
        break;
    case kLfo2Switch:
        lf2On = x != 0.0f;
        break;
    case kLfo2Type:
        lf2Type = static_cast<int>(x * 3.0f);
        break;
    case kLfo2Depth:
        lf2Depth = x;
        break;
    case kLfo2Rate:
        // 0..8, read back as an eighth of it.
        lf2Rate = x * 8.0;
        break;
    case kOscKeySync:
        for (CFmVoice& v : voices) v.oscKeySync = x != 0.0f;
        break;
    case kPitchBendRange:
        // 0..127, the r that pitchBend uses as its bend range.
        for (CFmVoice& v : voices) v.bendRange = static_cast<int>(x * 127.0f);
        break;
    default:
        break;
    }
}

void QuorbelVST::applyVoiceParameter(int index, float x, float maximum) {
    // v is the whole-number setting for this parameter's maximum; held starts as v and goes into
    // voice.params, which readParameter turns back into 0..1.
    const int v = voiceParamInt(x, maximum);
    for (CFmVoice& voice : voices) {
        CChipLfo& lfo = voice.chipLfo;
        // The chip LFO settings and the waveforms play int(x * k) without the
        // 0.0001; params holds what plays, so that it reads back as it sounds.
        int held = v;
        if (index < kOp1AttackRate) {
            switch (index) {
            case kFeedback:
                // Uses the low three bits of v: 1 gives a shift of 8, 7 gives 2, and 0 gives 31.
                for (CFmOperator& op : voice.ops) op.feedbackShift = (v & 7) != 0 ? 9 - (v & 7) : 31;
                break;
            case kChipLfoWave:
                held = lfo.wave = static_cast<int>(x * 3.0f) & 3;
                lfo.selectWave();
                lfo.updatePm();
                lfo.updateAm();
                break;
            case kChipLfoSpeed: {
                // The low nibble sets rateStep and the high one the shift. Example: e = 0x23 gives
                // rateStep 19, shift 13, period 2^28; the top nibble 15 uses shift 1 with rateStep
                // doubled, so e = 0xF0 gives 32 and 65536.
                const int e = static_cast<int>(x * 255.0f) & 255;
                int rateStep = 16 + (e & 15);
                int shift = 15 - (e >> 4);
                if (e >> 4 == 15) {
                    shift = 1;
                    rateStep *= 2;
                }
                const int period = (8 << shift) << 12;
                held = e;
                if (lfo.speed == e && lfo.rateStep == rateStep && lfo.period == period) break;
                lfo.speed = e;
                lfo.rateStep = rateStep;
                lfo.period = period;
                // The counter restarts only when one of the three settings changes.
                lfo.counter = 0;
                break;
            }
            case kChipLfoPmd:
                held = lfo.pmd = static_cast<int>(x * 127.0f) & 127;
                // pmDepth is recomputed both here and on a PMS change, since it depends on both.
                lfo.pmDepth = lfo.pmd * lfo.pmMul;
                lfo.updatePm();
                break;
            case kChipLfoAmd:
                held = lfo.amd = static_cast<int>(x * 127.0f) & 127;
                lfo.updateAm();
                break;
            case kChipLfoPms: {
                const int p = static_cast<int>(x * 7.0f) & 7;
                held = p;
                lfo.pmMul = kPmsMul[p];
                lfo.pmShift = kPmsShift[p];
                lfo.pmDepth = lfo.pmd * lfo.pmMul;
                lfo.updatePm();
                break;
            }
            case kChipLfoAms: {
                const int a = static_cast<int>(x * 3.0f) & 3;
                held = a;
                // a = 0 gives 31, a = 1 gives 0, a = 3 gives 2.
                lfo.amShift = (a - 1) & 31;
                lfo.updateAm();
                break;
            }
            default:
                break;
            }
            // Every voice stores the same held value, so voice 0's copy stands for all.
            voice.params[index] = held;
            continue;
        }
        // The operator is the parameter's row past kOp1AttackRate and the field its place within
        // the row.
        CFmOperator& op = voice.ops[(index - kOp1AttackRate) / kOpParamStride];
        switch ((index - kOp1AttackRate) % kOpParamStride) {
        case kOpAttackRate:
            op.attackRate = v;
            op.updateAttackRate();
            break;
        case kOpDecayRate:
            op.decayRate = v;
            op.updateDecayRate();
            break;
        case kOpSustainRate:
            op.sustainRate = v;
            op.updateSustainRate();
            break;
        case kOpReleaseRate:
            op.releaseRate = v;
            op.updateReleaseRate();
            break;
        case kOpSustainLevel:
            op.egStages[1].target = gSustainLevelTable[v];
            break;
        case kOpTotalLevel:
            // v = 0 gives 1024 and v = 127 gives 8.
            op.tlLevel = (128 - v) * 8;
            break;
        case kOpKeyScale:
            op.keyScale = v;
            // Key scaling feeds all four rates, so each one is worked out again.
            op.updateAttackRate();
            op.updateDecayRate();
            op.updateSustainRate();
            op.updateReleaseRate();
            break;
        case kOpMultiple:
            // Zero gives 1 and other values double, so v = 3 gives 6.
            op.multiple = v == 0 ? 1 : 2 * v;
            break;
        case kOpDetune1:
            op.detune1 = v;
            op.updateDetune();
            break;
        case kOpDetune2:
            op.detune2Offset = kDetune2Offsets[v];
            break;
        case kOpWaveform:
            held = op.waveform = static_cast<int>(x * 3.0f);
            break;
        default:
            break;
        }
        voice.params[index] = held;
    }
}

void QuorbelVST::applyVoiceFilterParameter(int index, float x) {
    const int v = static_cast<int>(x * 127.0f);
    for (CFmVoice& voice : voices) {
        CFltEnv& env = voice.filterEnv;
        CBiquad& filter = env.filter;
        // Computed for every index but used only by the four rate cases: v = 127 is 1 ms of
        // samples, 44.1 at 44100 Hz, and v = 0 about 17.5 s.
        const double time = std::exp((127 - v) / 13.0) * env.sampleRate / 1000.0;
        switch (index) {
        case kFilterEnvAttack:
            env.attackValue = v;
            env.attackTime = time;
            break;
        case kFilterEnvDecay:
            env.decayValue = v;
            env.decayTime = time;
            break;
        case kFilterEnvSustain:
            env.sustainValue = v;
            env.sustainTime = time;
            break;
        case kFilterEnvRelease:
            env.releaseValue = v;
            env.releaseTime = time;
            break;
        case kFilterEnvSustainLevel:
            env.sustainLevelValue = v;
            env.sustainRatio = v / 127.0;
            break;
        case kVoiceFilterType:
            // The filter type is changed only when the whole-number type differs, keeping the
            // filter's state otherwise.
            if (static_cast<int>(x * 8.0f) != filter.type) env.setFilterType(x);
            break;
        case kVoiceFilterFreq:
            env.targetLevel = x;
            break;
        case kVoiceFilterResonance:
            filter.q = filterQ(x);
            filter.moogResonance = x;
            filter.updateCoefficients();
            break;
        case kVoiceFilterBandwidth:
            filter.bandwidth = x * 4.0f;
            filter.updateCoefficients();
            break;
        case kVoiceFilterGain:
            filter.gainDb = filterGainDb(x);
            filter.updateCoefficients();
            break;
        case kFilterEnvAmount:
            // Centred: 0.5 gives 0, and the range is -0.5..0.5, read back with 0.5 added.
            env.amount = x - 0.5f;
            break;
        default:
            break;
        }
    }
}

void QuorbelVST::resetVoices() {
    // Reset first, then noise and waveforms cleared in operator state on every voice.
    for (CFmVoice& v : voices) v.reset();
    for (CFmVoice& v : voices) {
        v.ops[3].noiseEnabled = false;
        v.ops[3].noiseFrequency = 0;
        v.ops[3].noisePeriod = 0;
    }
    for (CFmVoice& v : voices)
        for (CFmOperator& op : v.ops) op.waveform = 0;
}

float QuorbelVST::readParameter(int index) {
    if (index < 0 || index >= kParamCount) return 0.0f;
    // Voice 0 stands for every voice, since each setter above writes all voices alike.
    const CFmVoice& v0 = voices[0];
    if (index < kFmVoiceParamCount) return voiceParamValue(v0.params[index], kParamMax[index]);
    const CFltEnv& env = v0.filterEnv;
    auto flag = [](bool on) { return on ? 1.0f : 0.0f; };
    auto f = [](double d) { return static_cast<float>(d); };
    switch (index) {
    case kNoiseSwitch: return flag(v0.ops[3].noiseEnabled);
    case kNoiseFrequency: return static_cast<float>(v0.ops[3].noiseFrequency) / 31.0f;
    case kPolyphony: return static_cast<float>(polyphony) * 0.125f;
    case kFilterEnvAttack: return static_cast<float>(env.attackValue) / 127.0f;
    case kFilterEnvDecay: return static_cast<float>(env.decayValue) / 127.0f;
    case kFilterEnvSustain: return static_cast<float>(env.sustainValue) / 127.0f;
    case kFilterEnvRelease: return static_cast<float>(env.releaseValue) / 127.0f;
    case kFilterEnvSustainLevel: return static_cast<float>(env.sustainLevelValue) / 127.0f;
    case kGlobalFilterType: return static_cast<float>(globalFilter.type) * 0.125f;
    case kGlobalFilterFreq: return lfFreq;
    case kGlobalFilterResonance: return f(globalFilter.moogResonance);
    case kGlobalFilterBandwidth: return f(globalFilter.bandwidth * 0.25);
    // Dividing by 25 and multiplying again in float may miss the held gain, so the nearest value
    // that converts back exactly is searched for.
    case kGlobalFilterGain: return readBackExactly(f(globalFilter.gainDb / 25.0), globalFilter.gainDb, filterGainDb);
    case kChorusType: return static_cast<float>(chorusType) * 0.5f;
    case kChorusDepth: return f(chorus[0].depth / 127.0);
    // The log undoes chorusRate; the exact search covers rounding in exp and log.
    case kChorusRate: return readBackExactly(f(std::log(100.0 * chorus[0].rate) / 11.0), chorus[0].rate, chorusRate);
    case kChorusFeedback: return f(chorus[0].feedback);
    case kChorusLevel: return f(chorus[0].level);
    case kChorusSpread: return chorusSpread;
    case kDelayType: return static_cast<float>(delayType) * 0.5f;
    // In stereo with a spread leaning to unit 0, unit 1's time is the one set, not unit 0's
    // lengthened one.
    case kDelayTime: return f(delayTimeAsSet(delay, delayType) / 999.0);
    case kDelayFeedback: return f(delay[0].feedback);
    case kDelayTone: {
        // A switched-off tone reads 0, the value that switches it off.
        const CBiquad& tone = delay[0].tone;
        if (!tone.enabled) return 0.0f;
        return readBackExactly(toneLevel(tone.frequency), tone.frequency, toneFrequency);
    }
    case kDelayWet: return f(delay[0].wet);
    case kDelaySpread: return delaySpread;
    case kVibratoSwitch: return flag(v0.vibLfo.on);
    case kVibratoType: return static_cast<float>(v0.vibLfo.type) / 3.0f;
    case kVibratoDelay: return f(v0.vibLfo.delayMs / 1000.0);
    case kVibratoDepth:
        return readBackExactly(f(std::log(80.0 * v0.vibLfo.depth) / 11.0), v0.vibLfo.depth, vibratoDepth);
    case kVibratoRate: return f(v0.vibLfo.rate * 0.03125);
    case kLfo2Switch: return flag(lf2On);
    case kLfo2Type: return static_cast<float>(lf2Type) / 3.0f;
    case kLfo2Depth: return f(lf2Depth);
    case kLfo2Rate: return f(lf2Rate * 0.125);
    case kVoiceFilterType: return static_cast<float>(env.filter.type) * 0.125f;
    case kVoiceFilterFreq: return f(env.targetLevel);
    case kVoiceFilterResonance: return f(env.filter.moogResonance);
    case kVoiceFilterBandwidth: return f(env.filter.bandwidth * 0.25);
    case kVoiceFilterGain: return readBackExactly(f(env.filter.gainDb / 25.0), env.filter.gainDb, filterGainDb);
    case kFilterEnvAmount: return env.amount + 0.5f;
    case kOscKeySync: return flag(v0.oscKeySync);
    case kPitchBendRange: return static_cast<float>(v0.bendRange) / 127.0f;
    default: return 0.0f;
    }
}
