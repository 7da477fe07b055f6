// A QuorbelVST whose chain after the voices a test can drive sample by
// sample, with a signal of its own added to the voice sum.
#pragma once

#include <vector>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"

class QuorbelProbe : public QuorbelVST {
public:
    QuorbelProbe() : QuorbelVST(nullptr) {}

    using QuorbelVST::applyParameter;
    using QuorbelVST::kChainRun;
    using QuorbelVST::renderChain;
    using QuorbelVST::renderFrame;

    struct Output {
        std::vector<float> out0, out1;
    };

    // frames samples: the voices plus signal[i] (0 past its end) through the chain.
    Output render(int frames, const std::vector<double>& signal = {}) {
        Output o{std::vector<float>(frames), std::vector<float>(frames)};
        for (int i = 0; i < frames; ++i) {
            double sum = i < static_cast<int>(signal.size()) ? signal[i] : 0.0;
            for (CFmVoice& v : voices) sum += v.render();
            renderFrame(sum, &o.out0[i], &o.out1[i]);
        }
        return o;
    }

    void set(int index, float value) { setParameter(index, value); }
};

// The first frame after `from` whose sample is not zero, or -1.
inline int firstNonZero(const std::vector<float>& s, int from) {
    for (int i = from; i < static_cast<int>(s.size()); ++i)
        if (s[i] != 0.0f) return i;
    return -1;
}
