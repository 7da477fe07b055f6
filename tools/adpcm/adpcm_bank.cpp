// adpcm_bank OUT KEY=SOUND.wav...: writes the sample bank OUT holding each
// sound (mixed down to one channel, brought to the bank rate, encoded) under
// its key, the song's note key + 12.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit/sound/pcm_sound.h"
#include "tools/adpcm/adpcm_encoder.h"
#include "tools/adpcm/sample_bank_image.h"

namespace {

// Fills rate from the file's format and averages the two values of each frame with integer
// division, so 1000 and -3 give 997 / 2 = 498. The handle is released once every frame is read.
bool readSound(const std::string& path, std::vector<int16_t>& mono, int& rate) {
    const int h = kit::LoadPcm(path);
    int channels = 0, bits = 0;
    if (h < 0 || !kit::PcmFormat(h, channels, bits, rate)) return false;
    const int frames = kit::PcmFrames(h);
    mono.resize(frames);
    for (int i = 0; i < frames; ++i) {
        int a = 0, b = 0;
        kit::PcmReadFrame(h, i, a, b);
        mono[i] = static_cast<int16_t>((a + b) / 2);
    }
    kit::ReleasePcm(h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // OUT alone is accepted and writes a bank with no sounds.
    if (argc < 2) {
        std::fprintf(stderr, "usage: adpcm_bank OUT KEY=SOUND.wav...\n");
        return 2;
    }
    std::vector<BankSound> sounds;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        char* end = nullptr;
        // strtol must stop exactly at '=', so "60=a.wav" is accepted and "6x=a.wav" is not. Keys
        // run 0..65534 because 65535 ends the entry list.
        const long key = eq == std::string::npos ? -1 : std::strtol(arg.c_str(), &end, 10);
        if (eq == std::string::npos || end != arg.c_str() + eq || key < 0 || key > 65534) {
            std::fprintf(stderr, "adpcm_bank: '%s' is not KEY=SOUND\n", arg.c_str());
            return 2;
        }
        std::vector<int16_t> mono;
        int rate = 0;
        if (!readSound(arg.substr(eq + 1), mono, rate)) {
            std::fprintf(stderr, "adpcm_bank: cannot read '%s' as a PCM WAVE file\n", arg.c_str() + eq + 1);
            return 1;
        }
        // Each sound is brought to the bank rate before it is encoded, and sounds keep their
        // argument order.
        sounds.push_back({static_cast<int>(key), EncodeAdpcm(ResampleToBankRate(mono, rate))});
    }
    const std::vector<unsigned char> bank = BuildSampleBank(sounds);
    // Empty means BuildSampleBank refused the sounds.
    if (bank.empty()) {
        std::fprintf(stderr, "adpcm_bank: at most 96 sounds, each key once in 0..65534\n");
        return 1;
    }
    const std::string out = argv[1];
    // Writes to OUT.part first, then renames it over OUT. OUT is therefore either left as it was
    // or replaced by a complete bank.
    const std::string temporary = out + ".part";
    {
        std::ofstream file(temporary, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
        // A failed write or flush sets the stream's failbit, which this test catches.
        if (!file.flush()) {
            std::fprintf(stderr, "adpcm_bank: cannot write '%s'\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, out, ec);
    if (ec) {
        std::fprintf(stderr, "adpcm_bank: cannot write '%s': %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
