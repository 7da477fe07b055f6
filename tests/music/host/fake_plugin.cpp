// The fake plug-in instance's dispatcher, events and rendering.
#include "fake_plugin.h"

#include <cstring>

namespace {

// The text is copied together with its NUL, and the answer is 1; an index missing from the map
// answers 0 and leaves ptr untouched.
VstIntPtr writeFrom(const std::map<int, std::string>& texts, int index, void* ptr) {
    auto it = texts.find(index);
    if (it == texts.end()) return 0;
    std::memcpy(ptr, it->second.c_str(), it->second.size() + 1);
    return 1;
}

}  // namespace

FakePlugin::FakePlugin(int inputs, int outputs, int programs, int params) {
    // object holds this so that the static callbacks can find the instance, which must therefore
    // stay at its address while a host holds effect().
    record.magic = kEffectMagic;
    record.dispatcher = dispatch;
    record.processReplacing = render;
    record.setParameter = setParameter;
    record.numInputs = inputs;
    record.numOutputs = outputs;
    record.numPrograms = programs;
    record.numParams = params;
    record.object = this;
    record.uniqueID = CCONST('Z', 'O', 'V', 'A');
}

std::vector<VstInt32> FakePlugin::opcodes() const {
    std::vector<VstInt32> out;
    for (const DispatchCall& c : calls) out.push_back(c.opcode);
    return out;
}

VstIntPtr FakePlugin::dispatch(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                               void* ptr, float opt) {
    // Each static callback gets back to its FakePlugin through AEffect::object.
    auto* self = static_cast<FakePlugin*>(e->object);
    // The four text requests are counted and answered here, before the log below, so calls never
    // holds them.
    switch (opcode) {
    case effGetProgramNameIndexed:
        ++self->textCalls;
        return writeFrom(self->programNames, index, ptr);
    case effGetParamLabel:
        ++self->textCalls;
        return writeFrom(self->paramLabels, index, ptr);
    case effGetParamDisplay:
        ++self->textCalls;
        return writeFrom(self->paramDisplays, index, ptr);
    case effGetParamName:
        ++self->textCalls;
        return writeFrom(self->paramNames, index, ptr);
    default:
        break;
    }
    self->calls.push_back({opcode, index, value, opt});
    // The effect name is logged and then copied with its NUL, answering 1.
    if (opcode == effGetEffectName) {
        std::memcpy(ptr, self->effectName.c_str(), self->effectName.size() + 1);
        return 1;
    }
    // Closing marks the instance and, if closeLog is set, appends id so that tests can check the
    // order of closes; the answer stays 0.
    if (opcode == effClose) {
        self->closed = true;
        if (self->closeLog) self->closeLog->push_back(self->id);
    }
    // ptr is a VstEvents block. Each event is copied out as a VstMidiEvent, its three MIDI bytes
    // are kept in received, and the block's count goes into blockSizes.
    if (opcode == effProcessEvents) {
        const auto* block = static_cast<const VstEvents*>(ptr);
        self->blockSizes.push_back(block->numEvents);
        VstEvent* const* events = block->events;
        for (int i = 0; i < block->numEvents; ++i) {
            VstMidiEvent m;
            std::memcpy(&m, events[i], sizeof m);
            self->receivedEvents.push_back(m);
            self->received.push_back({static_cast<unsigned char>(m.midiData[0]),
                                      static_cast<unsigned char>(m.midiData[1]),
                                      static_cast<unsigned char>(m.midiData[2])});
        }
    }
    return 0;
}

// Inputs are ignored: both output channels are filled with level for every frame, and each call's
// frame count is logged.
void FakePlugin::render(AEffect* e, float**, float** outputs, VstInt32 frames) {
    auto* self = static_cast<FakePlugin*>(e->object);
    self->rendered.push_back(frames);
    for (int i = 0; i < frames; ++i) {
        outputs[0][i] = self->level;
        outputs[1][i] = self->level;
    }
}

// Each call is logged as an (index, value) pair, in order.
void FakePlugin::setParameter(AEffect* e, VstInt32 index, float value) {
    static_cast<FakePlugin*>(e->object)->params.emplace_back(index, value);
}
