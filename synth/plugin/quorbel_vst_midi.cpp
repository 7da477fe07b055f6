// QuorbelVST's MIDI handlers: voice allocation, pitch bend, program change
// and the controller map. They run inside processReplacing, under the engine
// lock, and so use the unlocked internals.
#include <algorithm>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

// Data bytes arrive as the host sent them; keys and velocities stay MIDI's.
int midiByte(int v) { return std::clamp(v, 0, 127); }

}  // namespace

// Takes the first idle voice among the playable ones; when all are busy, the one with the largest
// age, ties and all-zero ages going to the lowest index. The channel is not used.
void QuorbelVST::noteOn(int, int key, int velocity) {
    const int n = playableVoices();
    if (n == 0) return;
    int chosen = -1;
    for (int i = 0; i < n; ++i) {
        if (voices[i].active == 0) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        chosen = 0;
        int oldest = 0;
        for (int i = 0; i < n; ++i) {
            if (voices[i].age > oldest) {
                oldest = voices[i].age;
                chosen = i;
            }
        }
    }
    // Data bytes can be up to 255 as received, so key and velocity are clamped into 0..127.
    voices[chosen].noteOn(midiByte(key), midiByte(velocity));
}

void QuorbelVST::noteOff(int, int key, int) {
    const int n = playableVoices();
    for (int i = 0; i < n; ++i) {
        // Only the first active voice on this key is released; channel and release velocity are
        // not used.
        if (voices[i].active == 1 && voices[i].key == midiByte(key)) {
            voices[i].noteOff();
            return;
        }
    }
}

void QuorbelVST::programChange(int, int program) { applyProgram(program); }

void QuorbelVST::pitchBend(int, int16_t value) {
    for (CFmVoice& v : voices) {
        const int r = std::clamp(v.bendRange, 0, 127);
        // Integer division twice: r = 2 gives a divisor of 63, so a full 8191 becomes 130; any r
        // of 64 or more gives a divisor of 1; r = 0 skips the division.
        const int bend = r == 0 ? 0 : value / (127 / r);
        for (auto& op : v.ops) op.bend = bend;
    }
}

void QuorbelVST::controlChange(int, int controller, int value) {
    // Values above 127 give v above 1, which applyParameter clamps to 1.
    const float v = static_cast<float>(value) / 127.0f;
    // Steps t by one around 0..last; adding last + 1 keeps a backward step non-negative: t = 0,
    // step -1, last 8 gives 8, and t = 8, step +1 gives 0.
    auto stepType = [](int t, int last, int step) { return (t + step + last + 1) % (last + 1); };
    auto setChorusType = [this](int t) {
        chorusType = t;
        for (CChorus& c : chorus) c.enabled = t != 0;
    };
    auto setDelayType = [this](int t) {
        delayType = t;
        for (CDelay& d : delay) d.enabled = t != 0;
    };
    switch (controller) {
    case 1: case 2: case 3: case 4: applyParameter(kGlobalFilterFreq + controller - 1, v); break;
    case 85: case 86: case 87: case 88: case 89: applyParameter(kChorusDepth + controller - 85, v); break;
    case 93: case 94: case 95: case 96: case 97: applyParameter(kDelayTime + controller - 93, v); break;
    case 101: case 102: case 103: applyParameter(kVibratoType + controller - 101, v); break;
    case 65:
    case 73:
        // The controller value is not used: each message steps the type once, passed to setType as
        // type/8 in 0..1.
        globalFilter.setType(stepType(std::clamp(globalFilter.type, 0, 8), 8, controller == 65 ? 1 : -1) / 8.0);
        break;
    case 68: case 76: setChorusType(stepType(std::clamp(chorusType, 0, 2), 2, controller == 68 ? 1 : -1)); break;
    case 69: case 77: setDelayType(stepType(std::clamp(delayType, 0, 2), 2, controller == 69 ? 1 : -1)); break;
    // Toggles on every message, whatever its value.
    case 70: case 78: outStage.enabled = !outStage.enabled; break;
    default: break;
    }
}
