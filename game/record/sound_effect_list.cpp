// The sound-effect list's reader, its volumes and playing an effect.
#include "game/record/sound_effect_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/kit/resolve_path.h"
#include "platform/kit/sound/sound_effect.h"

namespace {

constexpr int kListHeaderBytes = 9;
constexpr int kCopiesAtOnce = 3;
constexpr int kMaxNameBytes = 255;

}  // namespace

int gSeHandles[SE_MAX];
int gSeVolumes[SE_MAX];
int gSeCount = 0;

namespace {

// No entry has a sound until the list is read (0 would name one).
const bool kHandlesUnset = (std::fill(std::begin(gSeHandles), std::end(gSeHandles), -1), true);

}  // namespace

void LoadSoundEffectList(const std::string& path) {
    FILE* file = std::fopen(kit::ResolvePath(path).c_str(), "rb");
    if (!file) return;
    unsigned char header[kListHeaderBytes];
    if (std::fread(header, 1, sizeof header, file) != sizeof header || (header[0] != 'W' && header[0] != 'w')) {
        std::fclose(file);
        return;
    }
    gSeCount = 0;
    char name[kMaxNameBytes + 1];
    while (gSeCount < SE_MAX) {
        if (std::fscanf(file, "%255s", name) != 1) break;
        // A longer name is no entry: the rest of the word follows at once.
        const int next = std::fgetc(file);
        if (next != EOF && !std::isspace(next)) break;
        int volume = 0;
        if (std::fscanf(file, "%d", &volume) != 1) break;
        gSeHandles[gSeCount] = kit::LoadSoundEffect(name, kCopiesAtOnce);
        gSeVolumes[gSeCount] = volume;
        ++gSeCount;
    }
    std::fclose(file);
}

int SoundEffectKitVolume(int listVolume) {
    const float volume = static_cast<float>(listVolume) * (1.0f / 256.0f) * 255.0f;
    if (!(volume > 0.0f)) return 0;
    if (volume >= 255.0f) return 255;
    return static_cast<int>(volume);
}

void PlaySoundEffect(int n) {
    if (n < 0 || n >= gSeCount) return;
    kit::SetSoundVolume(gSeHandles[n], SoundEffectKitVolume(gSeVolumes[n]));
    kit::PlaySoundOnce(gSeHandles[n]);
}
