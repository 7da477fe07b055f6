// The library's entry, exported under both names hosts look for. It lives in
// its own file so that programs linking the plug-in's core in-process (the
// tests) do not get a second `main`.
#include "synth/quorbel_vst.h"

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
