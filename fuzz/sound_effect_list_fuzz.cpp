// Reads arbitrary bytes as the sound-effect list, over the kit's stand-in
// (which loads a sound when its file exists), then plays every id the game
// may ask for and some it never does. The list keeps at most SE_MAX entries,
// reads nothing without its header, loads each entry's sound once by a name
// that stands in the file as one word of at most 255 bytes (or its start, up
// to a zero byte), and plays an entry once at a kit volume within 0..255.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_home.h"
#include "game/record/sound_effect_list.h"
#include "platform/kit/fake/fake_kit.h"

namespace {

constexpr size_t kHeaderBytes = 9;
constexpr size_t kMaxNameBytes = 255;
constexpr int kCopiesAtOnce = 3;

std::string gListPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gListPath = MakeFuzzHome() + "/SELIST.wavlist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gListPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kit::fake::Reset();
    gSeCount = 0;
    std::fill(std::begin(gSeHandles), std::end(gSeHandles), -1);
    LoadSoundEffectList(gListPath);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool headed = size >= kHeaderBytes && (data[0] == 'W' || data[0] == 'w');
    const std::vector<kit::fake::Call> loads = kit::fake::CallsNamed("LoadSoundEffect");
    if (gSeCount < 0 || gSeCount > SE_MAX || (!headed && gSeCount != 0)) std::abort();
    if (loads.size() != static_cast<size_t>(gSeCount)) std::abort();
    for (const kit::fake::Call& load : loads) {
        const std::string& name = load.text;
        if (load.args != std::vector<int>{kCopiesAtOnce} || name.size() > kMaxNameBytes) std::abort();
        if (std::any_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
            std::abort();
        if (text.find(name, kHeaderBytes) == std::string_view::npos) std::abort();
    }
    for (int n = 0; n < SE_MAX; ++n)
        if (gSeHandles[n] == 0 || (n >= gSeCount && gSeHandles[n] != -1)) std::abort();

    for (int n = -1; n <= SE_MAX; ++n) PlaySoundEffect(n);
    const std::vector<kit::fake::SoundPlay> plays = kit::fake::SoundPlays();
    if (plays.size() != static_cast<size_t>(gSeCount)) std::abort();
    for (int n = 0; n < gSeCount; ++n) {
        const kit::fake::SoundPlay& play = plays[static_cast<size_t>(n)];
        if (play.handle != gSeHandles[n] || play.volume < 0 || play.volume > 255) std::abort();
    }
    return 0;
}
