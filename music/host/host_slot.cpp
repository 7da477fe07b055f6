// A host slot's life: set-up of an instance, its buffers and names, closing it,
// the MIDI queue and one tick of audio.
#include "music/host/host_slot.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

// Text buffers handed to the plug-in are far larger than the texts asked
// for: many plug-ins write past the published lengths.
constexpr size_t kTextBufferBytes = 256;

// Sizes buffers to count channels (never fewer than two, since the mixer
// reads channels 0 and 1) of kHostBufferFrames zeroed floats, and points ptrs
// at them.
void makeBuffers(std::vector<std::vector<float>>& buffers, std::vector<float*>& ptrs, int count) {
    const size_t n = static_cast<size_t>(std::max(count, 2));
    buffers.assign(n, std::vector<float>(kHostBufferFrames, 0.0f));
    ptrs.resize(n);
    for (size_t i = 0; i < n; ++i) ptrs[i] = buffers[i].data();
}

// Asks the instance for one text into a cleared buffer; the answer, and the
// text cut at maxChars.
struct TextAnswer {
    VstIntPtr result;
    std::string text;
};

TextAnswer readText(AEffect* effect, VstInt32 opcode, VstInt32 index, size_t maxChars) {
    char buffer[kTextBufferBytes] = {};
    const VstIntPtr result = effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
    return {result, std::string(buffer, strnlen(buffer, maxChars))};
}

}  // namespace

HostSlot::HostSlot() {
    makeBuffers(inputBuffers, inputPtrs, 2);
    makeBuffers(outputBuffers, outputPtrs, 2);
    pendingEvents.reserve(256);
    sendingEvents.reserve(256);
}

HostSlot::~HostSlot() { ClosePlugin(*this, effect); }

void SetupPlugin(HostSlot& slot, float sampleRate) {
    AEffect* effect = slot.effect;
    effect->user = &slot;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
    effect->dispatcher(effect, effSetBlockSize, 0, kHostBufferFrames, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    makeBuffers(slot.inputBuffers, slot.inputPtrs, effect->numInputs);
    makeBuffers(slot.outputBuffers, slot.outputPtrs, effect->numOutputs);

    slot.effectName = readText(effect, effGetEffectName, 0, kVstMaxEffectNameLen).text;

    slot.programNames.resize(static_cast<size_t>(std::max(effect->numPrograms, 0)));
    for (size_t i = 0; i < slot.programNames.size(); ++i) {
        TextAnswer name = readText(effect, effGetProgramNameIndexed, static_cast<VstInt32>(i),
                                   kVstMaxProgNameLen);
        slot.programNames[i] = name.result == 0 ? "unknown" : std::move(name.text);
    }

    const size_t numParams = static_cast<size_t>(std::max(effect->numParams, 0));
    slot.paramLabels.resize(numParams);
    slot.paramDisplays.resize(numParams);
    slot.paramNames.resize(numParams);
    for (size_t i = 0; i < numParams; ++i) {
        const auto index = static_cast<VstInt32>(i);
        slot.paramLabels[i] = readText(effect, effGetParamLabel, index, kVstMaxParamStrLen).text;
        slot.paramDisplays[i] = readText(effect, effGetParamDisplay, index, kVstMaxParamStrLen).text;
        slot.paramNames[i] = readText(effect, effGetParamName, index, kVstMaxParamStrLen).text;
    }
}

void ClosePlugin(HostSlot& slot, AEffect* effect) {
    if (slot.editorOpen) {
        if (slot.effect) slot.effect->dispatcher(slot.effect, effEditClose, 0, 0, nullptr, 0.0f);
        slot.editorOpen = false;
    }
    if (effect) {
        effect->dispatcher(effect, effStopProcess, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    if (slot.module) {
        FreePluginLibrary(slot.module);
        slot.module = nullptr;
    }
    // The instance is gone: nothing may reach it through the slot, and events
    // queued for it must not reach a later instance.
    slot.effect = nullptr;
    slot.shared = nullptr;
    {
        boost::unique_lock<boost::mutex> lock(slot.eventLock);
        slot.pendingEvents.clear();
    }
    slot.sendingEvents.clear();
    slot.eventBlock = nullptr;
}

void QueueMidiEvent(HostSlot& slot, VstMidiEvent& event) {
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = 0;
    event.flags = kVstMidiEventIsRealtime;
    event.noteLength = 0;
    event.noteOffset = 0;
    event.midiData[3] = 0;
    event.detune = 0;
    event.noteOffVelocity = 100;
    event.reserved1 = 0;
    event.reserved2 = 0;
    // The same test the audio timer makes before it delivers: events for a
    // slot it never flushes would pile up for ever.
    if (!slot.effect || !slot.shared) return;
    try {
        boost::unique_lock<boost::mutex> lock(slot.eventLock);
        slot.pendingEvents.push_back(event);
    } catch (const std::bad_alloc&) {
        // No room for the event: it is dropped, the queue stays as it was.
    }
}

void FlushMidiEvents(HostSlot& slot) {
    {
        boost::unique_lock<boost::mutex> lock(slot.eventLock);
        slot.pendingEvents.swap(slot.sendingEvents);
    }
    const size_t n = slot.sendingEvents.size();
    if (n == 0) return;
    const size_t bytes = offsetof(VstEvents, events) + sizeof(VstEvent*) * std::max<size_t>(n, 2);
    try {
        if (slot.eventBlockStorage.size() < bytes) slot.eventBlockStorage.resize(bytes);
    } catch (const std::bad_alloc&) {
        slot.sendingEvents.clear();
        return;
    }
    auto* block = new (slot.eventBlockStorage.data()) VstEvents{};
    block->numEvents = static_cast<VstInt32>(n);
    VstEvent** events = block->events;
    for (size_t i = 0; i < n; ++i) events[i] = reinterpret_cast<VstEvent*>(&slot.sendingEvents[i]);
    slot.eventBlock = block;
    slot.effect->dispatcher(slot.effect, effProcessEvents, 0, 0, block, 0.0f);
}

float** ProcessSlotAudio(HostSlot& slot) {
    if (slot.effect && slot.shared) {
        slot.effect->processReplacing(slot.effect, slot.inputPtrs.data(), slot.outputPtrs.data(),
                                      kTickFrames);
    } else {
        std::copy_n(slot.inputPtrs[0], kHostBufferFrames, slot.outputPtrs[0]);
        std::copy_n(slot.inputPtrs[1], kHostBufferFrames, slot.outputPtrs[1]);
    }
    slot.sendingEvents.clear();
    slot.eventBlock = nullptr;
    return slot.outputPtrs.data();
}
