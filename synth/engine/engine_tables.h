// The FM engine's process-wide tables: waveforms, attenuation-to-amplitude,
// pitch, first detune, sustain levels and envelope rates, and the shared
// noise generator. The engine runs at 44,100 Hz whatever a host reports;
// that rate is built into the pitch and detune tables.
//
// buildEngineTables fills the computed tables once per process (later calls
// return at once), so instances may render from them on any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Envelope rate row: the tick mask and the step in eighths of an attenuation
// unit.
struct EgRate {
    int mask;
    int increment;
};

// Row 0 ticks once in 4,096; rows 1..48 in groups of four from once in 2,048
// to every tick with increments 5..8; then faster increments at every tick.
inline constexpr int kEgRateRows = 96;
inline constexpr std::array<EgRate, kEgRateRows> kEgRateTable = [] {
    std::array<EgRate, kEgRateRows> rows{};
    rows[0] = {4095, 8};
    for (int i = 1; i <= 48; ++i) rows[i] = {(1 << (11 - (i - 1) / 4)) - 1, 5 + (i - 1) % 4};
    constexpr int fast[11] = {10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56};
    for (int i = 49; i <= 59; ++i) rows[i] = {0, fast[i - 49]};
    for (int i = 60; i < kEgRateRows; ++i) rows[i] = {0, 64};
    return rows;
}();

// Envelope state reached when attenuation >> 4 becomes 63, and when it
// equals the stage's target, by state.
inline constexpr int kEgNextOnSilence[6] = {0, 3, 3, 3, 5, 5};
inline constexpr int kEgNextOnTarget[6] = {1, 2, 3, 3, 5, 5};

// Second detune in 1/64 semitone, by DT2 0..3.
inline constexpr int kDetune2Offsets[4] = {0, 384, 500, 608};

// One octave of pitch in 768 steps of 1/64 semitone.
inline constexpr int kPitchSteps = 768;
extern const int kPitchBase[kPitchSteps];

// First detune: one group of four per four keycodes, by chip detune 0..3.
inline constexpr int kDetune1Groups = 33;
extern const int kDetune1Base[kDetune1Groups * 4];

// Waveforms 0 sine, 1 square, 2 saw, 3 triangle; 1,024 samples a cycle,
// peak 4096.
inline constexpr int kWaveLength = 1024;
extern double gWaveTable[4][kWaveLength];

// Amplitude by attenuation index (level minus attenuation), indices
// kAmpIndexLow..kAmpIndexHigh: 64 units halve the amplitude, 1024 is full
// level (1024).
inline constexpr int kAmpIndexLow = -3072;
inline constexpr int kAmpIndexHigh = 1024;
extern const std::uint16_t* const gExpTable;
// The noise source's amplitude, linear in the same index (4..256).
extern const std::uint16_t* const gNoiseAmpTable;

// Decay-stage targets (attenuation >> 4) by SL 0..15.
extern int gSustainLevelTable[16];

// Phase increment (before the multiple and >> 7) by pitch index in 1/64
// semitone, 11 octaves.
inline constexpr int kPitchTableSize = 11 * kPitchSteps;
extern int gPitchTable[kPitchTableSize];

// kDetune1Base in phase-increment units.
extern int gDetune1Table[kDetune1Groups * 4];

// The noise generator shared by every noise source and noise-wave LFO of
// every voice and instance: x <- x * 1566083941 + 1 (mod 2^32).
extern std::atomic<std::uint32_t> gNoiseSeed;

// Advances gNoiseSeed by one step and returns the new value.
inline std::uint32_t nextNoiseSeed() {
    std::uint32_t x = gNoiseSeed.load(std::memory_order_relaxed);
    while (!gNoiseSeed.compare_exchange_weak(x, x * 1566083941u + 1u, std::memory_order_relaxed)) {
    }
    return x * 1566083941u + 1u;
}

void buildEngineTables();
