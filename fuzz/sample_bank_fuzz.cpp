// Loads arbitrary bytes as a sample bank and reads every decoded sample back,
// so that a buffer shorter than its count shows.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/song_fuzz_folder.h"
#include "music/songs/sample_bank.h"
#include "music/songs/song_store.h"

namespace {

std::string gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = MakeSongFuzzFolder() + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gFolder + "input.kvb", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SongSlot& slot = gSongSlots[1];
    // A file the loader passes over leaves the slot as it was: start empty.
    ReleaseBankBuffers(slot);
    LoadSampleBank("input.kvb", 1, "", gFolder.c_str());
    if (slot.bankLastIndex < 0 || slot.bankLastIndex >= kSampleBankEntries) std::abort();
    int64_t total = 0;
    for (int i = 0; i < kSampleBankEntries; ++i) {
        if (!slot.bankBuffers[i] && slot.bankSampleCounts[i] != 0) std::abort();
        if (static_cast<uint64_t>(slot.bankSampleCounts[i]) > 2 * size) std::abort();
        for (int k = 0; k < slot.bankSampleCounts[i]; ++k) total += slot.bankBuffers[i][k];
    }
    return total == INT64_MIN;
}
