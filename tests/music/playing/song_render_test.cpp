// Songs rendered offline, and the render-song command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <dlfcn.h>
#include <sys/wait.h>

#include "music/playing/offline_render.h"
#include "tests/common/plugin_copies.h"
#include "tests/common/wav_file.h"

namespace fs = std::filesystem;

namespace {

// The plug-in's drawing libraries keep what their start-up allocated until
// the process ends: unloaded with the last instance of a test, that memory
// would count as lost. This suite holds the plug-in library from its start to
// its end, so that no test in it unloads the library.
void* const kPluginHeld = dlopen(QUORBEL_SO_PATH, RTLD_NOW | RTLD_LOCAL);

// Voice 1: one sine operator.
const std::string kSineVoice =
    "(@1\r\n"
    "31,0,0,15,0,0,0,1,0,0,0\r\n"
    "31,0,0,15,0,127,0,1,0,0,0\r\n"
    "31,0,0,15,0,127,0,1,0,0,0\r\n"
    "31,0,0,15,0,127,0,1,0,0,0\r\n"
    "7,0,15)\r\n";

// A song in three one-second parts at tempo 120, then silence: track 1 plays
// a4 (440 Hz), track 2 e5 (659.26 Hz), track 9 a sampled 1,000 Hz tone.
const std::string kSong =
    "/ one part after the other, then silence\r\n" + kSineVoice +
    ".A=tone.kvblist\r\n"
    "(T1)\r\n"
    "T120 @1 V16 P3 K0 @K0 Z o4 a2 r2 r1\r\n"
    "(T2)\r\n"
    "@1 V16 P3 K0 @K0 Z o5 r2 e2 r1\r\n"
    "(T9)\r\n"
    "V16 P3 K0 o4 r1 c2 r2\r\n";

class SongRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(std::getenv("HOME")) / "render";
        fs::create_directories(dir);
        std::ofstream(dir / "song.tlx", std::ios::binary) << kSong;
        std::ofstream(dir / "tone.kvblist", std::ios::binary) << "KVBLIST\r\n4 c tone.wav\r\n";
        std::vector<int> tone;
        for (int i = 0; i < 44100; ++i)
            tone.push_back(static_cast<int>(std::lround(8000 * std::sin(2 * M_PI * 1000.0 * i / 44100))));
        WriteWavFile((dir / "tone.wav").string(), 1, 16, 44100, tone);
        out = (dir / "out.wav").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The left channel from second from to second to.
    std::vector<int> window(const std::vector<int16_t>& samples, double from, double to) {
        std::vector<int> left;
        for (long f = std::lround(from * 44100); f < std::lround(to * 44100); ++f)
            left.push_back(samples[2 * static_cast<size_t>(f)]);
        return left;
    }
    static double rms(const std::vector<int>& x) {
        double sum = 0;
        for (int v : x) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(x.size()));
    }
    // Rising zero crossings per second.
    static double pitch(const std::vector<int>& x) {
        int crossings = 0;
        for (size_t i = 1; i < x.size(); ++i) crossings += x[i - 1] < 0 && x[i] >= 0;
        return crossings * 44100.0 / static_cast<double>(x.size());
    }

    fs::path dir;
    std::string out;
};

TEST_F(SongRenderTest, EachTrackSoundsAtItsPitchAndTheSongFallsSilent) {
    ASSERT_EQ(RenderSongOffline((dir / "song.tlx").string(), QUORBEL_SO_PATH, out, 4.0), "");
    const WavContents wav = ReadWavFile(out);
    ASSERT_TRUE(wav.ok);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.samples.size(), 2u * 400 * 441);

    const struct {
        const char* part;
        double from, to, hertz;
    } parts[] = {{"track 1", 0.1, 0.9, 440.0}, {"track 2", 1.1, 1.9, 659.26}, {"sampled", 2.1, 2.9, 1000.0}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        const std::vector<int> x = window(wav.samples, p.from, p.to);
        EXPECT_GT(rms(x), 1000.0);
        EXPECT_NEAR(pitch(x), p.hertz, p.hertz * 0.01);
    }
    const std::vector<int> rest = window(wav.samples, 3.5, 4.0);
    EXPECT_LT(rms(rest), 3.0) << "silent where every track rests";
    int peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "never at full scale";
}

// A tie that ends the song joins nothing: the note ends after its quarter of
// a second as it would without the tie.
TEST_F(SongRenderTest, ATieAtTheEndLetsItsNoteEnd) {
    std::ofstream(dir / "tie.tlx", std::ios::binary) << kSineVoice << "(T1)\r\nT120 @1 V16 P3 K0 @K0 Z o4 a4&";
    ASSERT_EQ(RenderSongOffline((dir / "tie.tlx").string(), QUORBEL_SO_PATH, out, 1.5), "");
    const WavContents wav = ReadWavFile(out);
    ASSERT_TRUE(wav.ok);
    EXPECT_GT(rms(window(wav.samples, 0.05, 0.2)), 1000.0);
    EXPECT_LT(rms(window(wav.samples, 1.0, 1.5)), 3.0);
}

// A song whose sampled voices come from a sample bank: one entry of 2,000
// ADPCM bytes of 0, which decode to a ramp of 32 a sample up to full scale.
TEST_F(SongRenderTest, ASampleBankSounds) {
    std::string bank = {'\x10', 0, 0, 0, 0, 0, 0, 0};
    bank += std::string{0, 60, 0, 0, 0, 6, 0, 0, '\x07', '\xD0'};  // key 60, offset 6, 2,000 bytes
    bank += std::string{'\xFF', '\xFF'};
    bank += std::string(2000, '\0');
    std::ofstream(dir / "drums.kvb", std::ios::binary) << bank;
    std::ofstream(dir / "bank.tlx", std::ios::binary) << ".A=drums.kvb\r\n(T10)\r\nV16 P3 K0 o4 c1\r\n";
    ASSERT_EQ(RenderSongOffline((dir / "bank.tlx").string(), QUORBEL_SO_PATH, out, 0.5), "");
    const WavContents wav = ReadWavFile(out);
    ASSERT_TRUE(wav.ok);
    // 4,000 samples at 15,600 Hz: about a quarter of a second.
    EXPECT_GT(rms(window(wav.samples, 0.1, 0.25)), 10000.0);
    EXPECT_LT(rms(window(wav.samples, 0.3, 0.5)), 1.0);
}

TEST_F(SongRenderTest, ASongOrPlugInThatCannotBeReadIsReported) {
    const std::string song = (dir / "song.tlx").string();
    EXPECT_EQ(RenderSongOffline((dir / "none.tlx").string(), QUORBEL_SO_PATH, out, 1.0),
              "cannot read the song '" + (dir / "none.tlx").string() + "'");
    EXPECT_EQ(RenderSongOffline(song, (dir / "none.so").string(), out, 1.0),
              "cannot load the plug-in '" + (dir / "none.so").string() + "'");
    EXPECT_EQ(RenderSongOffline(song, QUORBEL_SO_PATH, (dir / "no" / "out.wav").string(), 1.0),
              "cannot write '" + (dir / "no" / "out.wav").string() + "'");
    EXPECT_FALSE(fs::exists(out));
}

// The command: its exit status and what it says on standard error.
struct CommandRun {
    int status;
    std::string said;
};
CommandRun renderSong(const std::string& args, const fs::path& dir) {
    const fs::path said = dir / "said.txt";
    // A command's own process unloads the plug-in at its end; see above.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RENDER_SONG_PATH) + " " + args;
    const int raw = std::system((command + " 2>" + said.string()).c_str());
    std::ifstream in(said);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

TEST_F(SongRenderTest, TheCommandRendersOrSaysWhyNot) {
    const std::string song = (dir / "song.tlx").string();
    const CommandRun ok = renderSong(song + " " + out + " 0.5", dir);
    EXPECT_EQ(ok.status, 0) << ok.said;
    EXPECT_EQ(ReadWavFile(out).samples.size(), 2u * 50 * 441);
    struct Failure {
        std::string args;
        int status;
        std::string said;
    };
    std::vector<Failure> failures = {
        {(dir / "none.tlx").string() + " x.wav 1", 1,
         "render-song: cannot read the song '" + (dir / "none.tlx").string() + "'\n"},
        {"--plugin " + (dir / "none.so").string() + " " + song + " x.wav 1", 1,
         "render-song: cannot load the plug-in '" + (dir / "none.so").string() + "'\n"},
        {song + " x.wav soon", 2, "render-song: 'soon' is not a number of seconds\n"},
        {song + " x.wav", 2, "usage: render-song [--plugin PATH] SONG OUT.wav SECONDS\n"},
    };
    std::vector<std::string> damaged = {(dir / "song.tlx").string()};  // a text file
    for (size_t length : kPluginCutLengths) damaged.push_back(WriteCutPlugin(dir.string(), length));
    for (const std::string& plugin : damaged)
        failures.push_back({"--plugin " + plugin + " " + song + " x.wav 1", 1,
                            "render-song: cannot load the plug-in '" + plugin + "'\n"});
    for (const auto& f : failures) {
        const CommandRun run = renderSong(f.args, dir);
        EXPECT_EQ(run.status, f.status) << f.args;
        EXPECT_EQ(run.said, f.said) << f.args;
    }
}

}  // namespace
