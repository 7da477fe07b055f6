// Loads arbitrary bytes as a sample list; the sounds it names are looked up
// in a folder that holds one.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/song_fuzz_folder.h"
#include "music/songs/sample_list.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

std::string gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = MakeSongFuzzFolder() + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gFolder + "input.kvblist", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    LoadSampleList("input.kvblist", 1, "", gFolder.c_str());
    const SongSlot& slot = gSongSlots[1];
    if (slot.listCount < 0 || slot.listCount > kSampleListEntries) std::abort();
    for (int i = 0; i < slot.listCount; ++i)
        if (slot.listChannelCounts[i] != 1 && slot.listChannelCounts[i] != 2) std::abort();
    kit::ReleaseAllPcm();
    return 0;
}
