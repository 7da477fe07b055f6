// Writes the sample-bank fuzzer's seed: a bank of two short tones, encoded
// by the bank tool's encoder. Usage: bank_seed OUT
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tools/adpcm/adpcm_encoder.h"
#include "tools/adpcm/sample_bank_image.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::vector<BankSound> sounds;
    for (int key : {60, 62}) {
        std::vector<int16_t> tone(300);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * key * 5.0 * i / kBankSampleRate));
        sounds.push_back({key, EncodeAdpcm(tone)});
    }
    const std::vector<unsigned char> bank = BuildSampleBank(sounds);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
    return out.flush() ? 0 : 1;
}
