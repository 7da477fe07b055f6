// LoadPlugin: the library opened, its entry found (or the older "main") and the
// instance set up in its slot.
#include "music/host/load_plugin.h"

#include <cstdio>
#include <filesystem>

#include "music/host/host_callback.h"

namespace {

using PluginEntry = AEffect* (*)(audioMasterCallback);

constexpr float kPluginSampleRate = 44100.0f;

}  // namespace

void LoadPlugin(HostSlot& slot, const char* path) {
    // A slot may hold a library without an instance (its entry made none):
    // that reference is released too, not overwritten.
    if (slot.effect || slot.module) ClosePlugin(slot, slot.effect);

    int error = 0;
    slot.module = LoadPluginLibrary(path, error);
    if (!slot.module) {
        std::printf("Failed trying to load VST from '%s', error %d\n", path, error);
        return;
    }
    void* entry = FindPluginSymbol(slot.module, "VSTPluginMain");
    if (!entry) entry = FindPluginSymbol(slot.module, "main");
    if (!entry) return;

    AEffect* effect = reinterpret_cast<PluginEntry>(entry)(HostCallback);
    if (!effect) return;
    slot.effect = effect;
    slot.shared = &gHostShared;
    SetupPlugin(slot, kPluginSampleRate);
    if (slot.effectName.empty()) slot.effectName = std::filesystem::path(path).stem().string();
}
