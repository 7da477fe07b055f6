// The bytes of a sample-bank file: header, entry list ended by the key
// 0xFFFF (unless it holds 96 entries), then each entry's ADPCM data.
#pragma once

#include <cstdint>
#include <vector>

struct BankSound {
    int key;  // the song's note key + 12: 60 answers c of octave 4
    std::vector<unsigned char> adpcm;
};

// Empty when there are more than 96 sounds, a key outside 0..65534, or data
// too long for the format.
std::vector<unsigned char> BuildSampleBank(const std::vector<BankSound>& sounds);
