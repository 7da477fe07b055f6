// Stand-in block renderer until the effects land: the voices summed and
// scaled by 1/300 into both outputs.
#include <algorithm>

#include "synth/quorbel_vst.h"

void QuorbelVST::renderBlock(float*, float*, float* outL, float* outR, int frameCount) {
    for (int i = 0; i < frameCount; ++i) {
        double sum = 0.0;
        for (CFmVoice& v : voices) sum += v.render();
        outL[i] = static_cast<float>(sum * 0.0033333333333333335);
        outR[i] = outL[i];
    }
}
