// The test host: loading a plug-in, its host callback and the MIDI event blocks.
#include "test_host.h"

#include "platform/sys/plugin_library.h"

#include <cstring>

// The recorded calls and the version answer are static, so every instance and every thread shares
// one record.
std::mutex HostRecorder::lock;
std::vector<HostCall> HostRecorder::recorded;
VstIntPtr HostRecorder::version = 2400;

VstIntPtr HostRecorder::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                 void*, float opt) {
    std::lock_guard<std::mutex> g(lock);
    recorded.push_back({effect, opcode, index, value, opt});
    // Only audioMasterVersion gets an answer. Calling reset(0) lets a test see VSTPluginMain
    // refuse to create an instance.
    return opcode == audioMasterVersion ? version : 0;
}

void HostRecorder::reset(VstIntPtr versionAnswer) {
    std::lock_guard<std::mutex> g(lock);
    recorded.clear();
    version = versionAnswer;
}

std::vector<HostCall> HostRecorder::calls() {
    std::lock_guard<std::mutex> g(lock);
    // Returns a copy, so count and callers can iterate it without holding the lock while callbacks
    // go on appending.
    return recorded;
}

int HostRecorder::count(VstInt32 opcode) {
    int n = 0;
    for (const HostCall& c : calls()) n += c.opcode == opcode;
    return n;
}

PluginLibrary::PluginLibrary(const std::string& path) {
    int errorCode = 0;
    // The error code is dropped. A failed load leaves handle null, which loaded() reports.
    handle = LoadPluginLibrary(path.c_str(), errorCode);
}

PluginLibrary::~PluginLibrary() { FreePluginLibrary(handle); }

PluginLibrary::Entry PluginLibrary::entry(const char* name) const {
    // With no library loaded, every name gives a null entry.
    return handle ? reinterpret_cast<Entry>(FindPluginSymbol(handle, name)) : nullptr;
}

AEffect* PluginLibrary::open(audioMasterCallback cb, const char* name) const {
    Entry e = entry(name);
    // Returns null when the named entry is missing, without calling anything.
    return e ? e(cb) : nullptr;
}

void closePlugin(AEffect* effect) {
    // A null effect is ignored.
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

MidiBlock& MidiBlock::add(int deltaFrames, int status, int d1, int d2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = deltaFrames;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(d1);
    e.midiData[2] = static_cast<char>(d2);
    VstEvent raw;
    // The MIDI event is copied into a plain VstEvent so that storage holds entries of one type.
    std::memcpy(&raw, &e, sizeof raw);
    return addEvent(raw);
}

MidiBlock& MidiBlock::addEvent(const VstEvent& raw) {
    storage.push_back(raw);
    // Returns the block itself so that add calls can be chained.
    return *this;
}

VstEvents* MidiBlock::events() {
    const size_t n = storage.size();
    // VstEvents declares two event pointers, so the block always has room for at least two.
    // Pointers past the declared pair go into the extra bytes.
    block.assign(offsetof(VstEvents, events) + sizeof(VstEvent*) * (n < 2 ? 2 : n), 0);
    auto* ev = reinterpret_cast<VstEvents*>(block.data());
    ev->numEvents = static_cast<VstInt32>(n);
    VstEvent** list = ev->events;  // numEvents entries, past the two declared
    // These pointers point into storage, so call events() after the last add. A later push_back
    // may move the events.
    for (size_t i = 0; i < n; ++i) list[i] = &storage[i];
    return ev;
}

StereoBuffer::StereoBuffer(int frames, float fill)
    : left(static_cast<size_t>(frames), fill), right(static_cast<size_t>(frames), fill) {
    // The host-style pointer arrays point into the two vectors' data, which stays in place because
    // their sizes never change here.
    channels[0] = left.data();
    channels[1] = right.data();
}
