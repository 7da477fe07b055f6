// A host slot: the place one plug-in instance lives in the game, with the
// audio buffers it renders into, the names it reported and the MIDI events
// waiting for it.
//
// Per audio tick a slot holding an instance goes: events queued from any
// thread (QueueMidiEvent) -> FlushMidiEvents hands them over in one block ->
// ProcessSlotAudio renders one tick. Set-up and close run on the main thread
// only while the audio timer is not running.
#pragma once

#include <boost/thread/mutex.hpp>
#include <string>
#include <vector>

#include "music/host/host_shared_record.h"
#include "platform/sys/plugin_library.h"
#include "platform/vst2/vst2.h"

constexpr int kHostBufferFrames = 1024;  // floats per audio buffer
constexpr int kTickFrames = 441;         // frames per 10 ms tick at 44,100 Hz

struct HostSlot {
    // An empty slot: no instance, two zeroed inputs and outputs (so it passes
    // audio through unchanged), volume 127, pan centred.
    HostSlot();
    // Closes the instance (ClosePlugin) before the storage goes.
    ~HostSlot();
    HostSlot(const HostSlot&) = delete;
    HostSlot& operator=(const HostSlot&) = delete;

    HostSharedRecord* shared = nullptr;  // null while no instance is attached
    AEffect* effect = nullptr;           // null while the slot holds no instance
    std::vector<std::vector<float>> outputBuffers;  // kHostBufferFrames floats each
    std::vector<std::vector<float>> inputBuffers;   // kHostBufferFrames floats each
    std::vector<float*> outputPtrs;  // what processReplacing receives
    std::vector<float*> inputPtrs;
    boost::mutex eventLock;  // guards pendingEvents alone
    std::vector<VstMidiEvent> pendingEvents;
    bool editorOpen = false;  // the game never opens an editor
    std::string effectName;   // at most 32 characters
    std::string directory;    // always empty
    std::vector<std::string> programNames;  // at most 24 characters each
    std::vector<std::string> paramLabels;   // at most 8 characters each, also below
    std::vector<std::string> paramDisplays;
    std::vector<std::string> paramNames;
    std::vector<VstMidiEvent> sendingEvents;  // the events delivered in this tick
    VstEvents* eventBlock = nullptr;          // this tick's block; null between ticks
    std::vector<unsigned char> eventBlockStorage;  // kept from tick to tick
    PluginModule module = nullptr;
    int volume = 127;  // 0..255
    int pan = 64;      // 0..127, 64 the centre
};

// Attaches the instance in slot.effect (slot.shared already set): opens it,
// sets sample rate and block size, switches it on and reads its names.
void SetupPlugin(HostSlot& slot, float sampleRate);

// Closes effect (stop, mains off, close; the instance deletes itself) and
// releases the slot's library. Afterwards the slot holds no instance and no
// queued events.
void ClosePlugin(HostSlot& slot, AEffect* effect);

// Completes event as a real-time MIDI event due at the start of the next
// block (the caller fills midiData[0..2]) and queues a copy. Dropped at once
// when the slot holds no attached instance. Any thread.
void QueueMidiEvent(HostSlot& slot, VstMidiEvent& event);

// Hands the queued events to the instance in one block. Audio timer thread.
void FlushMidiEvents(HostSlot& slot);

// Renders one tick (kTickFrames) into the slot's outputs, or passes the
// inputs through when no instance is attached; ends the tick's event block.
// Answers the output pointers, element 0 left, 1 right. Audio timer thread.
float** ProcessSlotAudio(HostSlot& slot);
