// CChipLfo: a voice's chip-style LFO. A rate counter advances a position in a
// 512-step wave (saw, square, triangle or noise) that gives the pitch
// modulation (pmOut, 1/64 semitone) and amplitude modulation (amOut,
// attenuation units) handed to the operators.
//
// The parameter model writes the settings and calls selectWave, updatePm and
// updateAm; the voice calls advance once per sample while it sounds.
#pragma once

#include <cstdint>

// Pitch sensitivity by PMS 0..7: depth multiplier and extra left shift.
inline constexpr int kPmsMul[8] = {0, 1, 2, 4, 8, 16, 32, 32};
inline constexpr int kPmsShift[8] = {0, 0, 0, 0, 0, 0, 1, 2};

class CChipLfo {
public:
    // Waves.
    static constexpr int kSaw = 0;
    static constexpr int kSquare = 1;
    static constexpr int kTriangle = 2;
    static constexpr int kNoise = 3;

    CChipLfo();

    void reset();
    void selectWave();
    void updatePm();
    void updateAm();
    // One sample: the rate counter and, on overflow, the wave position.
    void advance() {
        counter += step;
        if (counter >= period) overflow();
    }
    // The wave's steps once counter has reached period.
    void overflow();

    int pmMul = 0;
    int pmShift = 0;
    int amShift = 31;  // 31 for AMS 0 (no modulation), else AMS - 1
    int pmDepth = 0;   // pmd * pmMul
    int pmd = 0;       // PMD 0..127
    int amd = 0;       // AMD 0..127
    int period = 1 << 30;  // overflow threshold of counter
    int counter = 0;
    int step = 2902;   // added to counter every sample
    int index = 0;     // position 0..511 in the wave
    int accum = 0;     // sixteenths of an index step
    int rateStep = 16; // added to accum per overflow
    int speed = 0;     // LFOSpeed 0..255 as set
    int wave = kSaw;
    int pmWave = 0;    // -128..128
    int amWave = 0;    // 0..256
    int pmOut = 0;
    int amOut = 0;
    std::int8_t sawPm[512];
    std::int8_t triPm[512];
    std::uint8_t sawAm[512];
    std::uint8_t triAm[512];
};
