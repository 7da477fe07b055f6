// WAVE files whose headers disagree with their contents, read by both users
// of the kit's WAVE reader: the sampled voices' PCM sounds and the sound
// effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit/sound/audio_device.h"
#include "platform/kit/sound/pcm_sound.h"
#include "platform/kit/sound/sound_effect.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Little-endian, lowest byte first: le(0x12345678, 2) gives the bytes 0x78 and 0x56.
Bytes le(uint32_t v, int bytes) {
    Bytes b;
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
    return b;
}

// A chunk whose header declares length bytes (by default those of body).
Bytes chunk(const char* id, const Bytes& body, int64_t length = -1) {
    // A negative length means the real body size. An explicit length lets a header claim more than
    // its body holds, as 0xFFFFFFFF over a single byte does.
    return id + le(static_cast<uint32_t>(length < 0 ? body.size() : length), 4) + body;
}

Bytes format(int channels, uint32_t rate, int blockAlign, int bits = 16) {
    // Format tag 1 with byte rate = rate x blockAlign, 16 body bytes in all: mono 16-bit at 44,100
    // Hz gives a byte rate of 88,200 and a block of 2.
    return chunk("fmt ", le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * blockAlign, 4) + le(blockAlign, 2) +
                             le(bits, 2));
}

// The RIFF size counts the "WAVE" tag as well as the chunks, hence the 4.
Bytes riff(const Bytes& chunks) { return "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks; }

// 20,000 16-bit samples, the length of a short sound effect: 40,000 bytes.
const Bytes kSamples(40000, '\x11');

class WaveLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(std::getenv("HOME")) / "waves";
        fs::create_directories(dir);
        // Each test captures audio into out.wav inside the scratch directory; if capture cannot
        // start, SetUp fails and the test body does not run.
        ASSERT_TRUE(kit::StartAudioCapture((dir / "out.wav").string()));
    }
    void TearDown() override {
        // Sounds are released before capture stops and before the directory they were read from is
        // removed.
        kit::ReleaseSoundEffects();
        kit::ReleaseAllPcm();
        kit::StopAudioCapture();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(WaveLimitsTest, HeadersTheFileCannotHoldAreRefusedWithoutSizingAnythingFromThem) {
    // Frames are data bytes / block: 40,000 / 2 = 20,000 for mono and 40,000 / 4 = 10,000 for
    // stereo. "Cut short" keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16
    // format bytes. "14 bytes" drops the bits field. 2,500,000,000 still fits the 32-bit length
    // field but far exceeds the 40,000 bytes that follow.
    const struct {
        const char* name;
        Bytes file;
        int frames;  // as a PCM sound; -1 when refused
    } cases[] = {
        {"mono at 44,100 Hz", riff(format(1, 44100, 2) + chunk("data", kSamples)), 20000},
        {"8,000 Hz, the lowest rate", riff(format(1, 8000, 2) + chunk("data", kSamples)), 20000},
        {"192,000 Hz, the highest rate", riff(format(1, 192000, 2) + chunk("data", kSamples)), 20000},
        {"stereo", riff(format(2, 22050, 4) + chunk("data", kSamples)), 10000},
        {"1 Hz", riff(format(1, 1, 2) + chunk("data", kSamples)), -1},
        {"7,999 Hz", riff(format(1, 7999, 2) + chunk("data", kSamples)), -1},
        {"192,001 Hz", riff(format(1, 192001, 2) + chunk("data", kSamples)), -1},
        {"0 channels", riff(format(0, 44100, 0) + chunk("data", kSamples)), -1},
        {"three channels", riff(format(3, 44100, 6) + chunk("data", kSamples)), -1},
        {"a block of 3 bytes for 16-bit mono", riff(format(1, 44100, 3) + chunk("data", kSamples)), -1},
        {"a block of 4 bytes for 16-bit mono", riff(format(1, 44100, 4) + chunk("data", kSamples)), -1},
        {"24 bits", riff(format(1, 44100, 3, 24) + chunk("data", kSamples)), -1},
        {"format chunk cut short", riff(format(1, 44100, 2)).substr(0, 12 + 8 + 10), -1},
        {"format chunk of 14 bytes", riff(chunk("fmt ", format(1, 44100, 2).substr(8, 14)) + chunk("data", kSamples)),
         -1},
        {"no data chunk", riff(format(1, 44100, 2) + chunk("LIST", kSamples)), -1},
        {"a chunk of 4 GB before the format", riff(chunk("LIST", "x", 0xFFFFFFFF) + format(1, 44100, 2)), -1},
        // The frames the file holds are kept, as from a file cut short.
        {"data chunk of 2.5 GB in 40 KB", riff(format(1, 44100, 2) + chunk("data", kSamples, 2500000000)), 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "se00_death.wav").string();
        // The temporary stream is flushed and closed at the end of this statement, before LoadPcm
        // opens the file.
        std::ofstream(path, std::ios::binary) << c.file;
        const int pcm = kit::LoadPcm(path);
        // A refused file must report -1 frames, and an accepted one exactly the frames its body
        // holds.
        EXPECT_EQ(kit::PcmFrames(pcm), c.frames);
        kit::ReleasePcm(pcm);
        // The sound-effect reader must accept and refuse exactly the files that the PCM reader
        // does.
        EXPECT_EQ(kit::LoadSoundEffect(path, 1) >= 1, c.frames >= 0);
        kit::ReleaseSoundEffects();
    }
}

}  // namespace
