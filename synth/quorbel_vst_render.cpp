// Stand-in block renderer until the voices and effects land: the voices age,
// the outputs are silent.
#include <algorithm>

#include "synth/quorbel_vst.h"

void QuorbelVST::renderBlock(float*, float*, float* outL, float* outR, int frameCount) {
    for (int i = 0; i < frameCount; ++i) {
        for (CFmVoice& v : voices) v.render();
        outL[i] = 0.0f;
        outR[i] = 0.0f;
    }
}
