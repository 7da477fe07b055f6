// The library's exported entry: a host calls it once per instance it wants.
// Only the plug-in library is linked with this file.
#include "synth/plugin/quorbel_vst.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(
    audioMasterCallback audioMaster) {
    if (!audioMaster) return nullptr;
    try {
        if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        return (new QuorbelVST(audioMaster))->getAeffect();
    } catch (...) {
        return nullptr;
    }
}

// The same entry under the older name "main" that some hosts look for.
extern "C" __attribute__((visibility("default"))) AEffect* vstMainAlias(
    audioMasterCallback audioMaster) __asm__("main");
extern "C" AEffect* vstMainAlias(audioMasterCallback audioMaster) {
    return VSTPluginMain(audioMaster);
}
