// HostCallback: the answer to each opcode a plug-in may send, and the shared
// time-info record on a steady clock.
#include "music/host/host_callback.h"

#include <cstring>

#include "music/host/host_slots.h"
#include "platform/sys/steady_clock.h"

namespace {

// Also the answer to audioMasterVersion for an effect that is not yet in a slot.
constexpr VstIntPtr kHostVersion = 2400;
constexpr VstInt32 kAutomationOff = 1;

// audioMasterCanDo answers 1 only for an exact match with one of these strings, 0 for anything
// else.
constexpr const char* kCanDo[] = {
    "sendVstEvents",
    "sendVstMidiEvents",
    "sizeWindow",
    "startStopProcess",
    "sendVstMidiEventFlagIsRealtime",
};

// Copies text with its terminating zero into the plug-in's buffer; answers 0 for a null buffer,
// else 1.
VstIntPtr writeText(void* ptr, const char* text) {
    if (!ptr) return 0;
    std::memcpy(ptr, text, std::strlen(text) + 1);
    return 1;
}

VstIntPtr canDo(const void* ptr) {
    if (!ptr) return 0;
    for (const char* text : kCanDo) {
        if (std::strcmp(static_cast<const char*>(ptr), text) == 0) return 1;
    }
    return 0;
}

// Rebuilds the one shared record on each call and answers its address, so every slot sees the
// latest values: 120 beats per minute in 4/4 at the shared sample rate, with nanoseconds taken
// from the millisecond steady clock, so they move in steps of 1,000,000.
VstIntPtr fillTimeInfo(HostSharedRecord* shared) {
    if (!shared) return 0;
    VstTimeInfo& t = shared->timeInfo;
    t = VstTimeInfo{};
    t.sampleRate = static_cast<double>(shared->sampleRate);
    t.nanoSeconds = static_cast<double>(SteadyMilliseconds()) * 1.0e6;
    t.tempo = 120.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    return reinterpret_cast<VstIntPtr>(&t);
}

}  // namespace

VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    // Before set-up the user field is whatever the plug-in left there: only
    // the address of one of our own slots counts as a slot.
    HostSlot* slot = effect ? gHostSlots.slotAt(effect->user) : nullptr;
    if (!slot) return opcode == audioMasterVersion ? kHostVersion : 0;

    // Opcodes not listed here answer 0; index, value and opt are never read.
    switch (opcode) {
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterCurrentId:
        return slot->effect ? static_cast<VstIntPtr>(slot->effect->uniqueID) : 0;
    case audioMasterIdle:
        // effEditIdle is passed on only while an editor is open on an attached instance.
        if (slot->editorOpen && slot->effect) {
            slot->effect->dispatcher(slot->effect, effEditIdle, 0, 0, nullptr, 0.0f);
        }
        return 0;
    case audioMasterGetTime:
        return fillTimeInfo(slot->shared);
    case audioMasterSizeWindow:
        return 1;
    case audioMasterGetSampleRate:
        return slot->shared ? static_cast<VstIntPtr>(slot->shared->sampleRate) : 0;
    case audioMasterGetBlockSize:
        return slot->shared ? static_cast<VstIntPtr>(slot->shared->blockSize) : 0;
    case audioMasterGetAutomationState:
        return kAutomationOff;
    case audioMasterGetVendorString:
        return writeText(ptr, "ZOVA");
    case audioMasterGetProductString:
        return writeText(ptr, "vostek");
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
        return canDo(ptr);
    case audioMasterGetLanguage:
        return kVstLangJapanese;
    case audioMasterGetDirectory:
        // Points at the slot's own string, so the text stays readable while the slot and its
        // directory are unchanged.
        return reinterpret_cast<VstIntPtr>(slot->directory.c_str());
    default:
        return 0;
    }
}
