// Compiles arbitrary bytes as a song file, with definitions, directives and
// the unrolling of repeats, and checks that every track still ends inside its
// list and the sample tables stay within their sizes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/song_fuzz_folder.h"
#include "music/songs/mml_compiler.h"
#include "music/songs/song_store.h"
#include "platform/kit/sound/pcm_sound.h"

namespace {

std::string gSongPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gSongPath = MakeSongFuzzFolder() + "/song.tlx";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompileSongText(std::string(reinterpret_cast<const char*>(data), size), 0, gSongPath);
    const SongSlot& slot = gSongSlots[0];
    if (!slot.loaded) std::abort();
    for (const auto& track : slot.events)
        if (track[kEventsPerTrack - 1].type != EV_END) std::abort();
    if (slot.listCount > kSampleListEntries || slot.bankLastIndex >= kSampleBankEntries) std::abort();
    kit::ReleaseAllPcm();
    return 0;
}
