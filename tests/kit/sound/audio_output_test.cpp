// The sound output: streamed players, sound effects and their mix, with and
// without a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/sound/audio_device.h"
#include "platform/kit/sound/sound_effect.h"
#include "platform/kit/sound/sound_player.h"
#include "platform/kit/sound/stream_queue.h"
#include "tests/common/wav_file.h"

namespace fs = std::filesystem;

namespace {

// Every test captures the output into a WAV file in the temporary home, so
// that no sound device is needed and the frames can be compared exactly.
class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(std::getenv("HOME")) / "audio";
        fs::create_directories(dir);
        capture = (dir / "out.wav").string();
        ASSERT_TRUE(kit::StartAudioCapture(capture));
    }
    void TearDown() override {
        for (int h : players) kit::DeleteStream(h);
        kit::ReleaseSoundEffects();
        kit::StopAudioCapture();
        fs::remove_all(dir);
    }
    int player() {
        const int h = kit::MakeStreamPlayer(2, 16, 44100);
        players.push_back(h);
        return h;
    }
    // Ends the capture and answers its samples (interleaved).
    std::vector<int16_t> captured() {
        EXPECT_TRUE(kit::StopAudioCapture());
        const WavContents wav = ReadWavFile(capture);
        EXPECT_TRUE(wav.ok);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.rate, 44100);
        return wav.samples;
    }
    std::string fixture(const char* name, int channels, int bits, int rate,
                        const std::vector<int>& samples) {
        const std::string path = (dir / name).string();
        WriteWavFile(path, channels, bits, rate, samples);
        return path;
    }
    // Advances the output by n frames through a started player fed silence.
    void advance(int stream, int n) {
        for (int i = 0; i < n; ++i) kit::AppendFrame(stream, 0, 0);
    }

    fs::path dir;
    std::string capture;
    std::vector<int> players;
};

TEST_F(AudioOutputTest, AStartedPlayerPlaysItsFramesInOrderLimitedTo16Bits) {
    const int h = player();
    ASSERT_GE(h, 1);
    EXPECT_EQ(kit::StartStream(h), 0);
    const int values[][2] = {{1, -1}, {32767, -32768}, {40000, -40000}, {-5, 7}};
    for (const auto& v : values) EXPECT_EQ(kit::AppendFrame(h, v[0], v[1]), 0);
    EXPECT_EQ(captured(), (std::vector<int16_t>{1, -1, 32767, -32768, 32767, -32768, -5, 7}));
}

TEST_F(AudioOutputTest, AStoppedPlayerDropsWhatIsAppended) {
    const int h = player();
    kit::AppendFrame(h, 100, 100);  // not started yet
    kit::StartStream(h);
    kit::AppendFrame(h, 200, 200);
    kit::StopStream(h);
    kit::AppendFrame(h, 300, 300);
    EXPECT_EQ(captured(), (std::vector<int16_t>{0, 0, 200, 200, 0, 0}));
}

TEST_F(AudioOutputTest, OnlyTheOutputFormatMakesAPlayerAndOnlyLiveHandlesAnswer) {
    EXPECT_EQ(kit::MakeStreamPlayer(1, 16, 44100), -1);
    EXPECT_EQ(kit::MakeStreamPlayer(2, 8, 44100), -1);
    EXPECT_EQ(kit::MakeStreamPlayer(2, 16, 22050), -1);
    const int h = kit::MakeStreamPlayer(2, 16, 44100);
    ASSERT_GE(h, 1);
    EXPECT_EQ(kit::DeleteStream(h), 0);
    for (int bad : {0, -1, h}) {
        EXPECT_EQ(kit::StartStream(bad), -1) << bad;
        EXPECT_EQ(kit::AppendFrame(bad, 1, 1), -1) << bad;
        EXPECT_EQ(kit::StopStream(bad), -1) << bad;
        EXPECT_EQ(kit::DeleteStream(bad), -1) << bad;
    }
    EXPECT_GT(kit::MakeStreamPlayer(2, 16, 44100), h);  // handles are not reused
    players.push_back(h + 1);
}

TEST_F(AudioOutputTest, AnEffectPlaysOnceFromItsStartAtTheVolumeSetBeforehand) {
    const int stream = player();
    kit::StartStream(stream);
    const int fx = kit::LoadSoundEffect(fixture("fx.wav", 2, 16, 44100, {1000, -2000, 3000, -4000}), 3);
    ASSERT_GE(fx, 1);
    kit::PlaySoundOnce(fx);
    advance(stream, 3);
    kit::SetSoundVolume(fx, 51);  // one fifth
    kit::PlaySoundOnce(fx);
    kit::SetSoundVolume(fx, 999);  // limited to 255: the copy sounding keeps its 51
    advance(stream, 3);
    EXPECT_EQ(captured(), (std::vector<int16_t>{1000, -2000, 3000, -4000, 0, 0,  //
                                                200, -400, 600, -800, 0, 0}));
}

TEST_F(AudioOutputTest, EffectsAreConvertedToStereoAtTheOutputRate) {
    const int stream = player();
    kit::StartStream(stream);
    // Mono is copied to both sides; 8-bit samples are unsigned around 128.
    const int mono = kit::LoadSoundEffect(fixture("mono.wav", 1, 16, 44100, {500, -600}), 1);
    const int eight = kit::LoadSoundEffect(fixture("eight.wav", 1, 8, 44100, {128, 192}), 1);
    const int slow = kit::LoadSoundEffect(fixture("slow.wav", 2, 16, 22050, std::vector<int>(200, 0)), 1);
    ASSERT_GE(mono, 1);
    ASSERT_GE(eight, 1);
    ASSERT_GE(slow, 1);
    kit::PlaySoundOnce(mono);
    advance(stream, 2);
    kit::PlaySoundOnce(eight);
    advance(stream, 2);
    const std::vector<int16_t> out = captured();
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 4), (std::vector<int16_t>{500, 500, -600, -600}));
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], 0);
    EXPECT_EQ(out[6], 64 * 256);
    EXPECT_EQ(out[7], 64 * 256);
}

TEST_F(AudioOutputTest, WithAllCopiesSoundingTheOldestStartsAgain) {
    const int stream = player();
    kit::StartStream(stream);
    std::vector<int> ramp;  // frame i holds i on both sides
    for (int i = 0; i < 100; ++i) ramp.insert(ramp.end(), {i, i});
    const int fx = kit::LoadSoundEffect(fixture("ramp.wav", 2, 16, 44100, ramp), 2);
    kit::PlaySoundOnce(fx);  // copy A from frame 0
    advance(stream, 10);
    kit::PlaySoundOnce(fx);  // copy B from frame 10
    advance(stream, 10);
    kit::PlaySoundOnce(fx);  // A again from frame 20
    advance(stream, 1);
    const std::vector<int16_t> out = captured();
    ASSERT_EQ(out.size(), 42u);
    EXPECT_EQ(out[2 * 19], 19 + 9);  // A at 19, B at 9
    EXPECT_EQ(out[2 * 20], 0 + 10);  // A restarted, B at 10
}

TEST_F(AudioOutputTest, BadFilesAndHandlesGiveNothing) {
    const int stream = player();
    kit::StartStream(stream);
    EXPECT_EQ(kit::LoadSoundEffect((dir / "missing.wav").string(), 3), -1);
    const std::string junk = (dir / "junk.wav").string();
    WriteWavFile(junk, 1, 16, 44100, {});
    fs::resize_file(junk, 10);
    EXPECT_EQ(kit::LoadSoundEffect(junk, 3), -1);
    const int fx = kit::LoadSoundEffect(fixture("fx.wav", 2, 16, 44100, {9, 9}), 1);
    ASSERT_GE(fx, 1);
    for (int bad : {0, -1, fx + 1}) {
        kit::SetSoundVolume(bad, 255);
        kit::PlaySoundOnce(bad);
    }
    kit::ReleaseSoundEffects();
    kit::PlaySoundOnce(fx);  // released: no longer a sound
    advance(stream, 1);
    EXPECT_EQ(captured(), (std::vector<int16_t>{0, 0}));
    EXPECT_GT(kit::LoadSoundEffect(fixture("again.wav", 2, 16, 44100, {1, 1}), 1), fx);
}

TEST_F(AudioOutputTest, TheMixOfMusicAndEffectsSaturates) {
    const int stream = player();
    kit::StartStream(stream);
    const int fx = kit::LoadSoundEffect(fixture("loud.wav", 2, 16, 44100, {30000, -30000}), 1);
    kit::PlaySoundOnce(fx);
    kit::AppendFrame(stream, 30000, -30000);
    EXPECT_EQ(captured(), (std::vector<int16_t>{32767, -32768}));
}

// Without any sound device: players and effects work as ever, nothing is
// heard and nothing waits for a device to drain the queue.
TEST(AudioWithoutDeviceTest, EverythingStaysSilentAndNothingBlocks) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    kit::CloseAudioDevice();
    EXPECT_FALSE(kit::OpenAudioDevice());
    const int h = kit::MakeStreamPlayer(2, 16, 44100);
    ASSERT_GE(h, 1);
    EXPECT_EQ(kit::StartStream(h), 0);
    for (int i = 0; i < 10 * kit::kStreamQueueFrames; ++i) ASSERT_EQ(kit::AppendFrame(h, i, -i), 0);
    EXPECT_EQ(kit::StopStream(h), 0);
    EXPECT_EQ(kit::DeleteStream(h), 0);
    unsetenv("SDL_AUDIODRIVER");
}

// With SDL's dummy driver a device thread drains the player while frames
// are appended from another thread.
TEST(AudioWithDeviceTest, ADeviceDrainsThePlayerWhileFramesAreAppended) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(kit::OpenAudioDevice());
    const int h = kit::MakeStreamPlayer(2, 16, 44100);
    kit::StartStream(h);
    for (int i = 0; i < 3 * kit::kStreamQueueFrames; ++i) ASSERT_EQ(kit::AppendFrame(h, i, -i), 0);
    EXPECT_EQ(kit::DeleteStream(h), 0);
    kit::CloseAudioDevice();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
