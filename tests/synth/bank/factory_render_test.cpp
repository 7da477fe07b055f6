// Every factory program played through a whole instance: a held note is
// heard, nothing reaches the output stage's limit or leaves the finite
// numbers, the note dies away after its release, and the sound keeps to its
// kind: drums decay while held, pads, strings, organs and winds sustain.
#include <algorithm>
#include <cmath>

#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"
#include "tests/synth/bank_fixture.h"

namespace {

// Each render call covers this many frames, and each entry of Played::blockRms covers one such
// block, so 200 held blocks make the 2 s hold and 600 release blocks the 6 s limit used below.
constexpr int kBlock = 441;  // 10 ms

bool nameHas(const std::string& name, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

// The blocks rendered while the key is held feed blockRms; the note-off block and the release
// blocks count only towards peak and finite.
struct Played {
    std::vector<float> blockRms;  // per 10 ms block while the key is held
    float peak = 0.0f;
    bool finite = true;
    int blocksToSilence = -1;  // after the release
};

// Plays middle C (60) at velocity 100 from frame 0 of the first block, holds it for heldBlocks
// blocks, sends the note-off at frame 0 of the next block, then renders up to releaseBlocks - 1
// more blocks. blocksToSilence is the number of the first of those whose peak falls below 1e-5, or
// stays -1 if none does.
Played play(QuorbelVST& synth, int program, int heldBlocks, int releaseBlocks) {
    Played p;
    synth.setProgram(program);
    StereoBuffer out(kBlock);
    auto render = [&](MidiBlock* midi) {
        MidiBlock none;
        synth.processEvents((midi ? *midi : none).events());
        synth.processReplacing(nullptr, out.data(), kBlock);
        double sum = 0.0;
        float blockPeak = 0.0f;
        for (int i = 0; i < kBlock; ++i) {
            for (float s : {out.left[i], out.right[i]}) {
                p.finite = p.finite && std::isfinite(s);
                blockPeak = std::max(blockPeak, std::fabs(s));
                sum += double(s) * s;
            }
        }
        p.peak = std::max(p.peak, blockPeak);
        // Left and right are pooled, so the mean runs over 2 * 441 = 882 samples; the second value
        // is that block's own peak, used for the silence check.
        return std::pair{static_cast<float>(std::sqrt(sum / (2 * kBlock))), blockPeak};
    };
    MidiBlock on;
    on.add(0, 0x90, 60, 100);
    p.blockRms.push_back(render(&on).first);
    for (int b = 1; b < heldBlocks; ++b) p.blockRms.push_back(render(nullptr).first);
    MidiBlock off;
    off.add(0, 0x80, 60, 100);
    render(&off);
    for (int b = 1; b < releaseBlocks; ++b) {
        if (render(nullptr).second < 1e-5f) {
            p.blocksToSilence = b;
            break;
        }
    }
    return p;
}

using FactoryRender = BankTest;

TEST_F(FactoryRender, EveryProgramIsHeardStaysInRangeAndDiesAway) {
    // A single instance plays every program in turn.
    QuorbelVST synth(HostRecorder::callback);
    for (int k = 0; k < kNumPrograms; ++k) {
        const std::string name = programName(gProgramBank.programs[k]);
        SCOPED_TRACE(std::to_string(k) + " " + name);
        const Played p = play(synth, k, 200, 600);
        const float loudest = *std::max_element(p.blockRms.begin(), p.blockRms.end());
        auto meanRms = [&](int from, int count) {
            float sum = 0.0f;
            for (int b = from; b < from + count; ++b) sum += p.blockRms[b];
            return sum / static_cast<float>(count);
        };
        float loudestHalfSecond = 0.0f;
        // Windows of 50 blocks start at 0 through 150, so the last one ends at block 199, the
        // final held block.
        for (int b = 0; b <= 150; ++b) loudestHalfSecond = std::max(loudestHalfSecond, meanRms(b, 50));
        EXPECT_TRUE(p.finite);
        EXPECT_GT(p.peak, 0.02f) << "audible";
        EXPECT_LT(p.peak, 0.9f) << "below the output stage's limiting threshold";
        EXPECT_GE(p.blocksToSilence, 0) << "silent within 6 s of the release";

        if (nameHas(name, {"Drum", "BD", "Snare", "Hi-Hat", "Hi-hat", "hat", "Tom", "tom", "Cymbal", "Crash",
                           "Rim", "Cow-Bell", "Triangle", "ETHNIC", "Cho cho", "ride", "arimba", "arinba"})) {
            // The mean of blocks 190 to 199, the last 0.1 s of the 2 s hold, must be under a tenth
            // of the loudest block. A name can match both lists and then faces both checks.
            EXPECT_LT(meanRms(190, 10), 0.1f * loudest) << "percussive: decayed 2 s into the held note";
        }
        if (nameHas(name, {"Strings", "Organ", "Pad", "ccordion", "Chorus #", "Voice", "voice", "Brass", "HORN",
                           "Horn", "Flute", "flute", "Clarinet", "Oboe", "SAX", "Trumpet", "Whitsle", "long", "Sin wave"})) {
            // The mean over the last 0.5 s of the hold (blocks 150 to 199) must be more than half
            // of the loudest half-second window seen.
            EXPECT_GT(meanRms(150, 50), 0.5f * loudestHalfSecond) << "sustains through the held note";
        }
    }
}

}  // namespace
