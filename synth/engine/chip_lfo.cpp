// CChipLfo's waves, rate counter and the depths it hands to the operators.
#include "synth/engine/chip_lfo.h"

#include "synth/engine/engine_tables.h"

// Builds the 512-step pitch and amplitude tables for the saw and triangle waves, then resets.
// advance adds step to counter each sample. Each time counter reaches period, overflow moves index
// by the whole steps gathered in accum, or to a random index for noise. selectWave, updatePm and
// updateAm then turn the index into pmOut and amOut. Square is worked out from index rather than
// read from a table.
CChipLfo::CChipLfo() {
    for (int i = 0; i < 512; ++i) {
        const int quarter = i / 128;
        const int j = i % 128;
        sawPm[i] = static_cast<std::int8_t>(quarter % 2 == 0 ? j : j - 127);
        sawAm[i] = static_cast<std::uint8_t>(i & 255);
        const int tri[4] = {j, 127 - j, -j, j - 127};
        triPm[i] = static_cast<std::int8_t>(tri[quarter]);
        triAm[i] = static_cast<std::uint8_t>(i < 256 ? i : 255 - (i - 256));
    }
    reset();
}

void CChipLfo::reset() {
    step = 2902;
    accum = 0;
    amd = 0;
    rateStep = 16;
    speed = 0;
    period = 1 << 30;
    counter = 0;
    pmd = 0;
    pmMul = pmShift = pmDepth = 0;
    amShift = 31;
    wave = kSaw;
    index = 0;
    selectWave();
    updatePm();
    updateAm();
}

void CChipLfo::selectWave() {
    switch (wave) {
    case kSaw:
    case kNoise:
        pmWave = sawPm[index];
        amWave = sawAm[index];
        break;
    case kSquare:
        pmWave = (index & 255) < 128 ? 128 : -128;
        amWave = (index & 255) < 128 ? 256 : 0;
        break;
    case kTriangle:
        pmWave = triPm[index];
        amWave = triAm[index];
        break;
    default:
        break;
    }
}

void CChipLfo::updatePm() {
    const int x = pmDepth * pmWave;
    // A negative wave shifts its magnitude, so both signs truncate toward zero: depth 127 times
    // wave 128 gives 16256 >> 12 = 3.
    pmOut = pmWave >= 0 ? (x >> 12) << pmShift : -(((-x) >> 12) << pmShift);
}

void CChipLfo::updateAm() {
    // With amShift 31, only bit 0 lands in bit 31, which the mask drops, so AMS 0 always gives 0.
    const auto v = static_cast<std::uint32_t>((amd * amWave) >> 7) << (amShift & 31);
    amOut = static_cast<int>(v & 0x7fffffffu);
}

void CChipLfo::overflow() {
    while (counter >= period) {
        counter -= period;
        accum += rateStep;
        switch (wave) {
        case kSaw:
        case kSquare:
            index = (index + (accum >> 4)) & 511;
            break;
        case kTriangle:
            index = (index + 2 * (accum >> 4)) & 511;
            break;
        case kNoise:
            index = static_cast<int>(nextNoiseSeed() >> 23);
            break;
        default:
            break;
        }
        selectWave();
        // Keeps the leftover sixteenths: a rateStep of 24 from an accum of 0 moves one step and
        // keeps 8.
        accum &= 15;
        updatePm();
        updateAm();
    }
}
