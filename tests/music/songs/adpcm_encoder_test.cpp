// The bank encoder against the decoder the game plays banks with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "music/songs/adpcm_decoder.h"
#include "music/songs/sample_bank.h"
#include "music/songs/song_store.h"
#include "tools/adpcm/adpcm_encoder.h"
#include "tools/adpcm/sample_bank_image.h"

namespace {

// Each input byte carries two codes, so the output is sized at two samples per byte: 7800 bytes
// give back 15600 samples.
std::vector<int16_t> Decode(const std::vector<unsigned char>& bytes) {
    std::vector<int16_t> out(2 * bytes.size());
    DecodeAdpcm(bytes.data(), bytes.size(), out.data());
    return out;
}

// Samples a sine at kBankSampleRate and rounds each value with lround; amplitudes up to 32767 fit
// int16_t.
std::vector<int16_t> Tone(double hz, double amplitude, int count) {
    std::vector<int16_t> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / kBankSampleRate)));
    return out;
}

TEST(AdpcmEncoder, ToneComesBackWithinOnePointTwoFivePercentRms) {
    const std::vector<int16_t> tone = Tone(440.0, 20000.0, 15600);
    const std::vector<unsigned char> bytes = EncodeAdpcm(tone);
    // Two samples pack into one byte, so 15600 samples encode to 7800 bytes.
    ASSERT_EQ(bytes.size(), 7800u);
    const std::vector<int16_t> back = Decode(bytes);
    double sum = 0;
    // The difference is taken in int before squaring, so it cannot wrap at the int16_t range.
    for (size_t i = 0; i < tone.size(); ++i) sum += std::pow(back[i] - tone[i], 2);
    const double rms = std::sqrt(sum / tone.size());
    // 1.25% of the tone's amplitude: the error lies 38 dB below the tone.
    EXPECT_LT(rms, 250.0);
}

// Zero input must decode to values no further from zero than 32, the step seen between 0, 32 and
// 64 in the padding test.
TEST(AdpcmEncoder, SilenceStaysWithinOneSmallestStep) {
    const std::vector<int16_t> back = Decode(EncodeAdpcm(std::vector<int16_t>(1000, 0)));
    for (int16_t s : back) EXPECT_LE(std::abs(s), 32);
}

// Three samples need two bytes. The fourth code repeats the last sample, 64, yet decodes to 96,
// one step of 32 above it, so the exact decoded values are pinned rather than a tolerance.
TEST(AdpcmEncoder, AnOddCountIsPaddedWithTheLastSample) {
    const std::vector<unsigned char> bytes = EncodeAdpcm({0, 32, 64});
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(Decode(bytes), (std::vector<int16_t>{0, 32, 64, 64 + 32}));
}

TEST(AdpcmEncoder, ResamplingToTheBankRate) {
    // One second at 44100 Hz comes out as 15600 samples, and a constant input stays exactly
    // constant.
    const std::vector<int16_t> one = ResampleToBankRate(std::vector<int16_t>(44100, 1000), 44100);
    EXPECT_EQ(one.size(), 15600u);
    for (int16_t s : one) ASSERT_EQ(s, 1000);
    std::vector<int16_t> ramp(31200);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
    // At 31200 Hz every second input is taken, so output 10 is input 20; at 7800 Hz output 3 falls
    // halfway between inputs 1 and 2.
    const std::vector<int16_t> half = ResampleToBankRate(ramp, 31200);
    ASSERT_EQ(half.size(), 15600u);
    EXPECT_EQ(half[10], 20);
    EXPECT_EQ(ResampleToBankRate(ramp, 7800)[3], 2);  // 1.5 rounds to 2
}

TEST(AdpcmEncoder, BankImageLoadsBackIntoASlot) {
    const std::vector<unsigned char> a = EncodeAdpcm(Tone(440.0, 8000.0, 100));
    const std::vector<unsigned char> b = EncodeAdpcm(Tone(220.0, 8000.0, 51));
    // b has an odd count of 51 samples, so it is padded and takes 26 bytes.
    const std::vector<unsigned char> bank = BuildSampleBank({{60, a}, {72, b}});
    // 8 header bytes, 10 bytes per entry, a 2-byte end key, then each entry's data in order.
    ASSERT_EQ(bank.size(), 8 + 2 * 10 + 2 + a.size() + b.size());
    const auto folder = std::filesystem::path(std::getenv("HOME"));
    std::ofstream(folder / "tone.kvb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
    // The folder is passed as text with a trailing slash, since the file name is appended to it.
    LoadSampleBank("tone.kvb", 2, "", (folder.string() + "/").c_str());
    const SongSlot& s = gSongSlots[2];
    EXPECT_EQ(s.sampleSource, SOURCE_BANK);
    EXPECT_EQ(s.bankLastIndex, 1);
    EXPECT_EQ(s.bankKeys[0], 60);
    EXPECT_EQ(s.bankKeys[1], 72);
    EXPECT_EQ(std::vector<int16_t>(s.bankBuffers[0], s.bankBuffers[0] + s.bankSampleCounts[0]), Decode(a));
    EXPECT_EQ(std::vector<int16_t>(s.bankBuffers[1], s.bankBuffers[1] + s.bankSampleCounts[1]), Decode(b));
    // Reconstructs slot 2 so the loaded bank does not carry into other tests.
    ConstructSongSlot(gSongSlots[2]);

    // 65535 is the end key and cannot serve as an entry key, so the image comes back empty.
    EXPECT_TRUE(BuildSampleBank({{65535, a}}).empty());
    // 97 entries exceed the 96 a bank holds and also give an empty image; 96 empty entries give 8
    // + 96 × 10 = 968 bytes.
    EXPECT_TRUE(BuildSampleBank(std::vector<BankSound>(97, {60, a})).empty());
    // A full bank has no end key.
    EXPECT_EQ(BuildSampleBank(std::vector<BankSound>(96, {60, {}})).size(), 8u + 960);
}

}  // namespace
