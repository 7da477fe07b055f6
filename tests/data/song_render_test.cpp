// Every song played offline through eight real instances of the plug-in, its
// sampled drums and the mixer: each track that plays is heard on its own, the
// mix never clips, and a jingle has died away before its scene moves on. The
// mixes are left in the build folder for a person to listen to.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "music/playing/offline_render.h"
#include "tests/common/wav_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kClip = 32767;
constexpr int kSilence = 200;    // peak of what counts as silence, about -44 dB
constexpr int kAudible = 1000;   // peak a track reaches on its own, about -30 dB
constexpr double kSoloSeconds = 16;  // long enough for every track's first entry
#ifdef QUORBEL_SANITIZED
// Under the sanitizers only a short stretch of each song is played: enough to
// run every part of the driver, not enough to judge the music.
constexpr double kMaxSeconds = 3;
#else
constexpr double kMaxSeconds = 1e9;
#endif

struct SongCase {
    const char* file;
    double renderSeconds;  // how long it is heard, plus one loop for songs that loop
    double silentFrom;     // a jingle is silent from here to the end; 0 for looped songs
};

// Heard lengths at 60 frames a second: the opening 1,258 frames, the title
// up to 1,406, a stage as long as it is played, game over up to 554, the
// stage clear 214, the game clear 706, the ending 1,360.
const SongCase kSongs[] = {
    {"BGM00_opening.tlx", 42, 0},     {"BGM06_title.tlx", 40, 0},
    {"BGM01a_stage1.tlx", 58, 0},     {"BGM01b_stage2.tlx", 54, 0},
    {"BGM03_boss.tlx", 48, 0},        {"BGM04_gameover.tlx", 9.3, 8.6},
    {"BGM02_stageclear.tlx", 3.6, 3.4}, {"BGM05_gameclear.tlx", 11.8, 11.5},
    {"BGM07_ending.tlx", 46, 0},
};

void PrintTo(const SongCase& song, std::ostream* os) { *os << song.file; }

// Each render loads and unloads the plug-in eight times. Held open here for
// the whole program, as the game holds it, the plug-in and the libraries it
// brings stay mapped, so what they keep for their lifetime is not mistaken
// for a leak when a render lets them go.
class PluginResident : public ::testing::Environment {
public:
    void SetUp() override { handle_ = dlopen(QUORBEL_SO_PATH, RTLD_NOW | RTLD_NODELETE); }
    void* handle_ = nullptr;
};
const auto* const kPluginResident = ::testing::AddGlobalTestEnvironment(new PluginResident);

int PeakBetween(const WavContents& wav, double from, double to) {
    const size_t first = static_cast<size_t>(from * kRate) * wav.channels;
    const size_t last = std::min(wav.samples.size(), static_cast<size_t>(to * kRate) * wav.channels);
    int peak = 0;
    for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(wav.samples[i])));
    return peak;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SongRender : public ::testing::TestWithParam<SongCase> {};

TEST_P(SongRender, TheMixNeverClipsAndAJingleEndsBeforeItsScene) {
    const SongCase& song = GetParam();
    fs::create_directories(SONG_RENDER_DIR);
    const fs::path out = fs::path(SONG_RENDER_DIR) / (fs::path(song.file).stem().string() + ".wav");
    const double seconds = std::min(song.renderSeconds, kMaxSeconds);
    ASSERT_EQ(RenderSongOffline((fs::path(GAME_DATA_DIR) / song.file).string(), QUORBEL_SO_PATH, out.string(), seconds), "");
    const WavContents wav = ReadWavFile(out.string());
    ASSERT_TRUE(wav.ok);
    EXPECT_GT(PeakBetween(wav, 0, seconds), kAudible);
    EXPECT_LT(PeakBetween(wav, 0, seconds), kClip);
    if (song.silentFrom > 0 && seconds == song.renderSeconds) {
        EXPECT_LT(PeakBetween(wav, song.silentFrom, seconds), kSilence) << "still sounding when its scene moves on";
    }
}

TEST_P(SongRender, EveryTrackThatPlaysIsHeardOnItsOwn) {
    const SongCase& song = GetParam();
    const std::string text = ReadText(fs::path(GAME_DATA_DIR) / song.file);
    std::set<int> tracks;
    const std::regex trackTag(R"(\(T(\d+)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), trackTag); it != std::sregex_iterator(); ++it)
        tracks.insert(std::stoi((*it)[1]));
    ASSERT_FALSE(tracks.empty());

    // A copy of the song beside its sample files, with every other track muted,
    // in the fresh temporary home the test program runs in.
    const fs::path dir = fs::path(std::getenv("HOME")) / ("solo-" + fs::path(song.file).stem().string());
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(GAME_DATA_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".wav" || ext == ".kvblist") fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    const double seconds = std::min({song.renderSeconds, kSoloSeconds, kMaxSeconds});
    for (int track : tracks) {
        SCOPED_TRACE(::testing::Message() << "track " << track);
        const fs::path solo = dir / "solo.tlx";
        std::ofstream(solo, std::ios::binary) << text << ".s " << track << "\r\n";
        const fs::path out = dir / "solo.wav";
        ASSERT_EQ(RenderSongOffline(solo.string(), QUORBEL_SO_PATH, out.string(), seconds), "");
        const WavContents wav = ReadWavFile(out.string());
        if (seconds == std::min(song.renderSeconds, kSoloSeconds)) {
            EXPECT_GT(PeakBetween(wav, 0, seconds), kAudible);
        }
        EXPECT_LT(PeakBetween(wav, 0, seconds), kClip);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(AllSongs, SongRender, ::testing::ValuesIn(kSongs),
                         [](const auto& info) { return fs::path(info.param.file).stem().string(); });

}  // namespace
