// The mixer: its laws, the FM channels, the sampled voices and the output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "music/playing/mix_laws.h"
#include "music/playing/pcm_voices.h"
#include "platform/kit/sound/audio_device.h"
#include "platform/kit/sound/pcm_sound.h"
#include "platform/kit/sound/sound_player.h"
#include "sequencer_fixture.h"
#include "tests/common/wav_file.h"

namespace {

// A channel's instrument slot, kSlotsPerChannel slots apart from the next channel's.
HostSlot& instrument(int c) { return gHostSlots[kSlotsPerChannel * c]; }

// Each 16 units below 256 halves the gain (240 gives 0.5, 192 gives 2^-4, 96 gives 2^-10). Values
// in between take the values in the table, and 95 or below is silent.
TEST(MixLawsTest, LevelsDoubleEverySixteenUnitsWithUnityAt256) {
    const struct {
        int volume;
        double gain;
    } cases[] = {{256, 1.0},          {255, 0.95703125},     {240, 0.5},          {192, 0.0625},
                 {127, 0.0029296875}, {96, 0.0009765625},    {95, 0.0},           {0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FmChannelGain(c.volume), static_cast<float>(c.gain)) << c.volume;
        // The FM law is compared as float and the list law as double, against the same values.
        EXPECT_EQ(ListVoiceGain(c.volume), c.gain) << c.volume;
    }
    // 272 is 16 units above 256, which doubles the gain to 2.0.
    EXPECT_EQ(ListVoiceGain(272), 2.0);  // sampled voices may go above unity
}

TEST(MixLawsTest, MasterSamplesBecomeSaturated16BitValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x;
        int out;
    } cases[] = {{1.0f, 32767},  {-1.0f, -32767}, {1.5f, 32767},   {-1.5f, -32768}, {0.5f, 16383},
                 {-0.5f, -16383}, {0.0f, 0},       {inf, 32767},    {-inf, -32768},
                 {std::numeric_limits<float>::quiet_NaN(), -32768}};
    for (const auto& c : cases) EXPECT_EQ(ToOutputSample(c.x), c.out) << c.x;
}

using FmChannelMixTest = SequencerTest;

TEST_F(FmChannelMixTest, AnInstrumentReachesItsChannelAtItsVolumeAndPan) {
    const float g = 0.95703125f * 0.5f;  // volume 255 on a level of 0.5
    const struct {
        int pan;
        float left, right;
    } cases[] = {{64, g, g}, {127, 0.0f, g}, {0, g, 0.0f}, {96, g * 31 / 64, g}, {32, g, g * 32 / 64}};
    fm[0]->level = 0.5f;
    instrument(0).volume = 255;
    for (const auto& c : cases) {
        instrument(0).pan = c.pan;
        tick();
        for (int j : {0, 440}) {
            // Channel buffers are interleaved left and right; frames 0 and 440 are the first and
            // last frames of the tick.
            EXPECT_FLOAT_EQ(gChannelBuffers[0][2 * j], c.left) << c.pan;
            EXPECT_FLOAT_EQ(gChannelBuffers[0][2 * j + 1], c.right) << c.pan;
        }
    }
    EXPECT_EQ(fm[0]->rendered.back(), TICK_FRAMES);
}

TEST_F(FmChannelMixTest, AChannelWithoutAnInstrumentIsSilent) {
    fm[1]->level = 0.5f;
    // With the slot emptied, the fake is never rendered and the channel stays all zero.
    instrument(1).effect = nullptr;
    instrument(1).shared = nullptr;
    tick();
    for (float v : gChannelBuffers[1]) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(fm[1]->rendered.empty());
}

// Sampled voices started by hand in song slot 2 (not playing: every slot's
// voices sound), rendered by one timer call into channel 8.
class PcmVoiceRenderTest : public SequencerTest {
protected:
    void SetUp() override {
        SequencerTest::SetUp();
        std::vector<int> stereo, mono;
        // Frame i holds 100*i on the left (or in mono) and -100*i on the right.
        for (int i = 0; i < 100; ++i) {
            stereo.insert(stereo.end(), {100 * i, -100 * i});
            mono.push_back(100 * i);
        }
        const std::string home = std::getenv("HOME");
        WriteWavFile(home + "/stereo.wav", 2, 16, 44100, stereo);
        WriteWavFile(home + "/mono.wav", 1, 16, 44100, mono);
        stereoSound = kit::LoadPcm(home + "/stereo.wav");
        monoSound = kit::LoadPcm(home + "/mono.wav");
        ASSERT_GE(stereoSound, 1);
        ASSERT_GE(monoSound, 1);
    }
    void TearDown() override {
        kit::ReleasePcm(stereoSound);
        kit::ReleasePcm(monoSound);
        // Frees the bank buffers that the bank tests allocate with new.
        ReleaseBankBuffers(song());
        SequencerTest::TearDown();
    }
    PcmVoice& start(int sampleIndex, int length, int channels, int pan, int volume) {
        PcmVoice& v = song().pcmVoices[0];
        // The aggregate fills the fields in order, starting at position 0; the last value, 8, is
        // the mixer channel, which is rendered into gChannelBuffers[8].
        v = PcmVoice{true, sampleIndex, 0, length, pan, volume, channels, 8};
        return v;
    }
    static float left(int frame) { return gChannelBuffers[8][2 * frame]; }
    static float right(int frame) { return gChannelBuffers[8][2 * frame + 1]; }

    int stereoSound = -1, monoSound = -1;
};

TEST_F(PcmVoiceRenderTest, AListSoundPlaysFrameForFrameThenEnds) {
    PcmVoice& v = start(stereoSound, 100, 2, 64, 256);
    tick();
    for (int f = 0; f < 100; ++f) {
        // Each 16-bit sample is divided by 32767.
        ASSERT_FLOAT_EQ(left(f), 100.0f * f / 32767) << f;
        ASSERT_FLOAT_EQ(right(f), -100.0f * f / 32767) << f;
    }
    for (int f = 100; f < TICK_FRAMES; ++f) ASSERT_EQ(left(f), 0.0f) << f;
    EXPECT_FALSE(v.active);
    // The position advances by the whole tick of 441 frames, past the 100-frame length, and the
    // voice ends.
    EXPECT_EQ(v.position, 441);
}

TEST_F(PcmVoiceRenderTest, ListVoicesTakeTheirVolumePanAndChannels) {
    // For list voices, pan 96 scales the left side by 32/63, so 1000 becomes 507, which differs
    // from the FM law; pan 32 halves the right side.
    const struct {
        const char* name;
        bool mono;
        int pan, volume;
        int left, right;  // at frame 10: the sound holds 1000 (left) and -1000 (right)
    } cases[] = {
        {"as recorded", false, 64, 256, 1000, -1000},
        {"mono on both sides", true, 64, 256, 1000, 1000},
        {"pan 32 halves the right", false, 32, 256, 1000, -500},
        {"pan 96 scales the left by 32/63", false, 96, 256, 507, -1000},
        {"pan 127", false, 127, 256, 0, -1000},
        {"pan 0", false, 0, 256, 1000, 0},
        {"volume 240 halves", false, 64, 240, 500, -500},
        {"pan beyond 127 counts as 127", false, 200, 256, 0, -1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.mono ? monoSound : stereoSound, 100, c.mono ? 1 : 2, c.pan, c.volume);
        tick();
        EXPECT_FLOAT_EQ(left(10), c.left / 32767.0f);
        EXPECT_FLOAT_EQ(right(10), c.right / 32767.0f);
    }
}

// The list law has no upper limit: a voice far above unity (2^1234 here)
// stays finite, its silent samples silent and its others at full scale.
TEST_F(PcmVoiceRenderTest, AListVoiceFarAboveUnityStaysFinite) {
    // Volume 20000 is (20000 - 256) / 16 = 1234 doublings above unity.
    start(stereoSound, 100, 2, 64, 20000);
    tick();
    // A zero sample stays zero under the huge gain.
    EXPECT_EQ(left(0), 0.0f);
    EXPECT_TRUE(std::isfinite(left(10)));
    EXPECT_GT(left(10), 1.0e15f);
    EXPECT_LT(right(10), -1.0e15f);
    EXPECT_EQ(ToOutputSample(left(10)), 32767);
}

TEST_F(PcmVoiceRenderTest, ABankEntryPlaysAtItsOwnRateLinearly) {
    SongSlot& s = song();
    s.sampleSource = SOURCE_BANK;
    s.bankBuffers[0] = new int16_t[1000];
    std::fill_n(s.bankBuffers[0], 1000, int16_t{1000});
    s.bankSampleCounts[0] = 1000;
    // The bank law is linear: 128 halves 1000 to 500, and volumes below 0 are silent.
    const struct {
        int volume, value;
    } levels[] = {{256, 1000}, {128, 500}, {-256, 0}};  // linear; below 0 silent
    for (const auto& l : levels) {
        PcmVoice& v = start(0, 1000, 1, 64, l.volume);
        int sounding = 0;
        // Seven ticks of 441 frames give 3087 frames, enough for the 2827 frames the entry covers.
        for (int call = 0; call < 7; ++call) {
            tick();
            for (int f = 0; f < TICK_FRAMES; ++f) {
                if (left(f) == 0.0f) continue;
                ASSERT_FLOAT_EQ(left(f), l.value / 32767.0f);
                ++sounding;
            }
        }
        // 1,000 samples at 147/52 output frames each: frames 0..2,826.
        EXPECT_EQ(sounding, l.value ? 2827 : 0) << l.volume;
        EXPECT_FALSE(v.active);
    }
}

TEST_F(PcmVoiceRenderTest, AVoiceWhoseBankEntryIsGoneEndsInSilence) {
    SongSlot& s = song();
    s.sampleSource = SOURCE_BANK;
    // 10000 silent samples outlast one tick, so the voice is still active when its entry is freed.
    s.bankBuffers[0] = new int16_t[10000]();
    s.bankSampleCounts[0] = 10000;
    PcmVoice& v = start(0, 10000, 1, 64, 256);
    tick();
    ASSERT_TRUE(v.active);
    // Once the entry is freed, the next tick ends the voice and writes nothing.
    ReleaseBankBuffers(s);
    tick();
    EXPECT_FALSE(v.active);
    for (float x : gChannelBuffers[8]) ASSERT_EQ(x, 0.0f);
}

TEST_F(PcmVoiceRenderTest, AVoiceForNoMixerChannelEndsInSilence) {
    PcmVoice& v = start(stereoSound, 100, 2, 64, 256);
    // kMixerChannelCount is one past the last mixer channel.
    v.mixerChannel = kMixerChannelCount;
    tick();
    EXPECT_FALSE(v.active);
    for (const float* buffer : gChannelBuffers)
        for (int i = 0; i < 2 * TICK_FRAMES; ++i) ASSERT_EQ(buffer[i], 0.0f);
}

class MusicOutputTest : public SequencerTest {
protected:
    void SetUp() override {
        SequencerTest::SetUp();
        path = std::string(std::getenv("HOME")) + "/music.wav";
        // Output is captured to a wav file under HOME before the music system starts.
        ASSERT_TRUE(kit::StartAudioCapture(path));
        ASSERT_TRUE(InitMusicSystem());
    }
    void TearDown() override {
        kit::DeleteStream(gSoundPlayer);
        gSoundPlayer = -1;
        kit::StopAudioCapture();
        SequencerTest::TearDown();
    }
    std::vector<int16_t> output() {
        // Stopping the capture is expected to succeed here, before the file is read back.
        EXPECT_TRUE(kit::StopAudioCapture());
        const WavContents wav = ReadWavFile(path);
        EXPECT_TRUE(wav.ok);
        return wav.samples;
    }
    std::string path;
};

TEST_F(MusicOutputTest, EveryCallAppendsOneTickAlsoWithNoSongAndNoInstrument) {
    // Even without this instrument, each tick appends 2 * TICK_FRAMES samples.
    instrument(2).effect = nullptr;
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(output().size(), 3u * 2 * TICK_FRAMES);
}

TEST_F(MusicOutputTest, TheMasterSaturatesAtBothEnds) {
    // A level of 4 at volume 255 gives about 3.83 on the right and -3.83 on the left, beyond full
    // scale on both sides.
    fm[0]->level = 4.0f;
    instrument(0).volume = 255;
    instrument(0).pan = 127;  // right only
    fm[1]->level = -4.0f;
    instrument(1).volume = 255;
    instrument(1).pan = 0;  // left only
    tick();
    const std::vector<int16_t> out = output();
    ASSERT_EQ(out.size(), 2u * TICK_FRAMES);
    // out[0] is the left sample of frame 0 and out[1] its right.
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[1], 32767);
}

}  // namespace
