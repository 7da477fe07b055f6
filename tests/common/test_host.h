// A minimal VST 2 host for tests: loads a plug-in library with dlopen,
// records every host call, and builds MIDI event blocks.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/vst2.h"

struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// Records host calls process-wide; the answer to audioMasterVersion is settable.
class HostRecorder {
public:
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt);
    static void reset(VstIntPtr versionAnswer = 2400);
    static std::vector<HostCall> calls();
    static int count(VstInt32 opcode);

private:
    static std::mutex lock;
    static std::vector<HostCall> recorded;
    static VstIntPtr version;
};

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return handle != nullptr; }
    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entry(const char* name) const;
    AEffect* open(audioMasterCallback cb = HostRecorder::callback, const char* name = "VSTPluginMain") const;

private:
    void* handle;
};

// Closes an instance the way a host does.
void closePlugin(AEffect* effect);

// A VstEvents block owning its MIDI events.
class MidiBlock {
public:
    MidiBlock& add(int deltaFrames, int status, int d1, int d2);
    MidiBlock& addEvent(const VstEvent& raw);
    VstEvents* events();
    size_t size() const { return storage.size(); }

private:
    std::vector<VstEvent> storage;
    std::vector<unsigned char> block;
};

// Two channels of frames samples each, with pointer arrays a host passes.
struct StereoBuffer {
    explicit StereoBuffer(int frames, float fill = 0.0f);
    std::vector<float> left, right;
    float* channels[2];
    float** data() { return channels; }
};
