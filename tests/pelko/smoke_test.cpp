// The built game, run as a user runs it: from a folder holding data/, under
// SDL's dummy video and audio drivers, ended by SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/plugin_copies.h"
#include "tests/common/png_file.h"

namespace fs = std::filesystem;

namespace {

// Writes a size x size RGBA picture of one colour.
void WritePng(const fs::path& path, int size, uint32_t rgba) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < size * size; ++i)
        for (int shift : {24, 16, 8, 0}) pixels.push_back(static_cast<uint8_t>(rgba >> shift));
    ASSERT_TRUE(WriteRgbaPng(path.string(), size, size, pixels));
}

// A 0.1 s 16-bit mono WAV file of a quiet square wave.
void WriteWav(const fs::path& path) {
    const int frames = 4410;
    std::string bytes = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { bytes += char(v & 0xFF); bytes += char(v >> 8); };
    u32(36 + frames * 2);
    bytes += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    bytes += "data";
    u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(uint16_t((i / 50) % 2 ? 2000 : -2000));
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Outcome {
    int status = -1;            // as waitpid gives it
    bool endedByItself = true;  // before it was sent SIGTERM
    std::string output;         // standard output and error
};

// Whether process pid holds pelko's single-instance lock: a bound abstract
// UNIX socket named "pelko-..." among its open files.
bool HoldsInstanceLock(pid_t pid) {
    std::set<std::string> sockets;
    std::error_code ec;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (target.starts_with("socket:[")) sockets.insert(target.substr(8, target.size() - 9));
    }
    // Num RefCount Protocol Flags Type St Inode Path
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string skip, inode, path;
        for (int i = 0; i < 6; ++i) fields >> skip;
        fields >> inode >> path;
        if (path.starts_with("@pelko-") && sockets.count(inode)) return true;
    }
    return false;
}

// Whether process pid has a handler of its own for signal.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

class PelkoSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(std::getenv("HOME")) / "pelko-run";
        fs::create_directories(root / "data");
        fs::copy_file(QUORBEL_SO_PATH, root / "data" / "Quorbel.so");
        WritePng(root / "data" / "c_zova_logo.png", 256, 0xFFFFFFFFu);
        WritePng(root / "data" / "c_back1.png", 256, 0x204060FFu);
        WriteWav(root / "data" / "se00.wav");
        std::ofstream(root / "data" / "SELIST.wavlist", std::ios::binary) << "WAVLIST\r\ndata/se00.wav 256\r\n";
        std::string map(20, '\0');
        map += std::string(64 * 64, char(32));
        std::ofstream(root / "data" / "STAGE0.fmf", std::ios::binary) << map;
    }
    void TearDown() override { fs::remove_all(root); }

    // Starts pelko in folder (root unless given) with env, its standard
    // output and error going to output.txt there.
    pid_t start(const std::vector<std::string>& env, const fs::path& folder) {
        const fs::path log = folder / "output.txt";
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0) _exit(120);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("SDL_AUDIODRIVER");
            for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
#ifdef QUORBEL_SANITIZED
            // The plug-in's drawing library (pixman, under cairo) allocates
            // tables when it is loaded and keeps them while it is mapped;
            // unloaded with the plug-in they would read as leaks. Loaded
            // ahead of everything, it stays mapped to the end.
            setenv("LD_PRELOAD", "libpixman-1.so.0", 1);
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
            execl(PELKO_PATH, "pelko", static_cast<char*>(nullptr));
            _exit(121);
        }
        return child;
    }

    // After runFor sends child SIGTERM (unless it ended by itself), and waits
    // at most 20 s more for it to end.
    static Outcome stop(pid_t child, std::chrono::milliseconds runFor, const fs::path& folder) {
        Outcome result;
        const auto deadline = std::chrono::steady_clock::now() + runFor;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(child, &result.status, WNOHANG) == child) return withOutput(result, folder);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        result.endedByItself = false;
        kill(child, SIGTERM);
        const auto hardDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(child, &result.status, WNOHANG) != child) {
            if (std::chrono::steady_clock::now() > hardDeadline) {
                kill(child, SIGKILL);
                waitpid(child, &result.status, 0);
                ADD_FAILURE() << "pelko did not end after SIGTERM";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return withOutput(result, folder);
    }

    // Waits until ready() holds, however long child takes to start under
    // load or the sanitizers, but at most a minute: past that, or when child
    // ended first, it fails saying what child did not get to.
    static ::testing::AssertionResult awaitReady(pid_t child, const fs::path& folder, const char* what,
                                                 const std::function<bool()>& ready) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ready()) {
            Outcome ended;
            if (waitpid(child, &ended.status, WNOHANG) == child)
                return ::testing::AssertionFailure()
                       << "pelko ended before it got to " << what << "\n" << withOutput(ended, folder).output;
            if (std::chrono::steady_clock::now() > limit)
                return ::testing::AssertionFailure() << "pelko did not get to " << what << " within 60 s\n"
                                                     << stop(child, std::chrono::milliseconds(0), folder).output;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionSuccess();
    }

    Outcome run(std::chrono::milliseconds runFor, const std::vector<std::string>& env, fs::path folder = {}) {
        if (folder.empty()) folder = root;
        return stop(start(env, folder), runFor, folder);
    }

    static Outcome withOutput(Outcome result, const fs::path& folder) {
        std::ifstream in(folder / "output.txt");
        result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return result;
    }

    const std::vector<std::string> dummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    fs::path root;
};

TEST_F(PelkoSmokeTest, RunsWithItsPlugInsAndEndsCleanlyOnSigterm) {
    const pid_t child = start(dummyDrivers, root);
    ASSERT_TRUE(awaitReady(child, root, "handle SIGTERM", [&] { return Catches(child, SIGTERM); }));
    const Outcome result = stop(child, std::chrono::seconds(3), root);
    EXPECT_FALSE(result.endedByItself) << "it kept running until asked to stop\n" << result.output;
    ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status) << "\n" << result.output;
    EXPECT_EQ(WEXITSTATUS(result.status), 0) << result.output;
    EXPECT_EQ(result.output.find("Failed trying to load VST"), std::string::npos) << result.output;
    EXPECT_TRUE(fs::exists(fs::path(std::getenv("HOME")) / "Quorbel.patch") ||
                fs::exists(fs::path(std::getenv("HOME")) / "Documents" / "Quorbel.patch"))
        << "the plug-in instances came up (their bank file is written at first start)";
}

TEST_F(PelkoSmokeTest, WithoutAWholePlugInItSaysSoForEachChannelAndPlaysOn) {
    const struct {
        const char* name;
        std::function<void()> damage;
        int error;
    } cases[] = {
        {"missing", [&] { fs::remove(root / "data" / "Quorbel.so"); }, 2},
        {"cut short", [&] { fs::rename(WriteCutPlugin(root.string(), 100000), root / "data" / "Quorbel.so"); }, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        const pid_t child = start(dummyDrivers, root);
        ASSERT_TRUE(awaitReady(child, root, "handle SIGTERM", [&] { return Catches(child, SIGTERM); }));
        const Outcome result = stop(child, std::chrono::seconds(2), root);
        EXPECT_FALSE(result.endedByItself) << result.output;
        ASSERT_TRUE(WIFEXITED(result.status)) << result.output;
        EXPECT_EQ(WEXITSTATUS(result.status), 0) << result.output;
        std::string expected;
        for (int ch = 0; ch < 8; ++ch)
            expected += "Failed trying to load VST from './data/Quorbel.so', error " + std::to_string(c.error) + "\n";
        EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
    }
}

TEST_F(PelkoSmokeTest, ASecondCopyIsRefusedWhileTheFirstRuns) {
    const pid_t first = start(dummyDrivers, root);
    ASSERT_TRUE(awaitReady(first, root, "its lock", [&] { return HoldsInstanceLock(first); }));
    const fs::path secondRoot = root / "second";
    fs::create_directories(secondRoot);
    const Outcome second = run(std::chrono::seconds(60), dummyDrivers, secondRoot);
    stop(first, std::chrono::milliseconds(0), root);
    EXPECT_TRUE(second.endedByItself);
    ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
    EXPECT_NE(WEXITSTATUS(second.status), 0);
    EXPECT_NE(second.output.find("pelko is already running"), std::string::npos) << second.output;
}

TEST_F(PelkoSmokeTest, WithoutADisplayItSaysSoAndEndsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const Outcome result = run(std::chrono::seconds(15), {"SDL_AUDIODRIVER=dummy"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "no hang";
    ASSERT_TRUE(WIFEXITED(result.status)) << result.output;
    EXPECT_NE(WEXITSTATUS(result.status), 0);
    EXPECT_NE(result.output.find("No display"), std::string::npos) << result.output;
}

}  // namespace
