// File names found whatever their case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kit/resolve_path.h"

namespace fs = std::filesystem;

namespace {

// A working folder holding data/stage0.fmf, data/Songs/a.tlx and two files
// that differ only in case (B.wav and b.wav).
class ResolvePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(std::getenv("HOME")) / "resolve";
        fs::create_directories(root / "data" / "Songs");
        for (const char* name : {"data/stage0.fmf", "data/Songs/a.tlx", "data/B.wav", "data/b.wav"})
            std::ofstream(root / name) << "x";
        previous = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    fs::path root, previous;
};

TEST_F(ResolvePathTest, FindsFilesWhateverTheCaseOfTheirName) {
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"./data/stage0.fmf", "data/stage0.fmf"},   // exact, less its "./"
        {"./DATA/STAGE0.fmf", "data/stage0.fmf"},   // every part in another case
        {"data/songs/A.TLX", "data/Songs/a.tlx"},   // folders below folders
        {"data/b.wav", "data/b.wav"},               // the same spelling wins
        {"data/B.WAV", "data/B.wav"},               // else the first in sorted order
        {"./data/missing.png", "data/missing.png"}, // nothing matches: unchanged
        {"NODIR/stage0.fmf", "NODIR/stage0.fmf"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::ResolvePath(c.asked), c.found) << c.asked;
}

TEST_F(ResolvePathTest, AbsolutePathsResolveFromTheRoot) {
    const std::string asked = (root / "DATA" / "Stage0.FMF").string();
    EXPECT_EQ(kit::ResolvePath(asked), (root / "data" / "stage0.fmf").string());
}

}  // namespace
