// What a new instance holds, whatever the bank file's first program says, and
// that a host's sample rate changes nothing the engine does.
#include <gtest/gtest.h>

#include <vector>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"
#include "tests/synth/bank_fixture.h"

namespace {

class NewInstance : public BankTest {};

// Program 0 is given values away from the defaults and written to the bank file, yet the new
// instance must start with full polyphony, its effects off and a fixed bend range.
TEST_F(NewInstance, EffectsPolyphonyAndBendStartFixedWhateverProgramZeroHolds) {
    // The first call supplies a bank to edit. The second call, after the file is written, reloads
    // the bank from it, which the assertion below confirms.
    initProgramBank();
    ProgramRecord& first = gProgramBank.programs[0];
    first.param[kPolyphony] = 0.25f;  // two voices
    first.param[kGlobalFilterFreq] = 0.7f;
    first.param[kChorusType] = 1.0f;  // stereo
    first.param[kChorusSpread] = 0.9f;
    first.param[kDelayType] = 1.0f;  // stereo
    first.param[kDelaySpread] = 0.9f;
    first.param[kPitchBendRange] = 1.0f;  // the widest
    writeFile(bankPath, bankBytes());
    initProgramBank();

    QuorbelVST synth(HostRecorder::callback);
    ASSERT_EQ(gProgramBank.programs[0].param[kPolyphony], 0.25f) << "the file was read";
    // A normalised 1.0 corresponds to the eight voices checked below.
    EXPECT_EQ(synth.getParameter(kPolyphony), 1.0f);
    for (int index : {kGlobalFilterFreq, kChorusType, kChorusSpread, kDelayType, kDelaySpread})
        EXPECT_EQ(synth.getParameter(index), 0.0f) << index;
    // The normalised form of a bend range of 2.
    EXPECT_FLOAT_EQ(synth.getParameter(kPitchBendRange), 2.0f / 127.0f);
    EXPECT_EQ(synth.polyphony, 8);
    EXPECT_EQ(synth.chorusType, 0);
    EXPECT_EQ(synth.delayType, 0);
}

// Sends a program change at frame 10, a note-on at 20 and a note-off at 300, then renders 20
// blocks of 441 frames. Each block is appended as its left half followed by its right half.
std::vector<float> renderNote(QuorbelVST& synth) {
    MidiBlock midi;
    midi.add(10, 0xC0, 1, 0).add(20, 0x90, 57, 100).add(300, 0x80, 57, 0);
    std::vector<float> all;
    for (int block = 0; block < 20; ++block) {
        StereoBuffer out(441);
        if (block == 0) synth.processEvents(midi.events());
        synth.processReplacing(nullptr, out.data(), 441);
        all.insert(all.end(), out.left.begin(), out.left.end());
        all.insert(all.end(), out.right.begin(), out.right.end());
    }
    return all;
}

// Both instances must produce bit-identical output. The peak check makes sure the two compared
// outputs are not both silence.
TEST_F(NewInstance, AHostsSampleRateAndBlockSizeChangeNoSample) {
    QuorbelVST plain(HostRecorder::callback);
    QuorbelVST told(HostRecorder::callback);
    AEffect* fx = told.getAeffect();
    fx->dispatcher(fx, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    fx->dispatcher(fx, effSetBlockSize, 0, 64, nullptr, 0.0f);
    const std::vector<float> a = renderNote(plain);
    const std::vector<float> b = renderNote(told);
    float peak = 0.0f;
    for (float s : a) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.01f) << "the note is heard";
    EXPECT_EQ(a, b);
}

}  // namespace
