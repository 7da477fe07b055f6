// An in-process plug-in instance for host tests: records every dispatcher
// call, copies the MIDI events it is sent, renders a settable level, and
// answers name requests from settable texts.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/vst2.h"

struct DispatchCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class FakePlugin {
public:
    explicit FakePlugin(int inputs = 2, int outputs = 2, int programs = 0, int params = 0);

    AEffect* effect() { return &record; }

    // Dispatcher calls in order; effGetProgramNameIndexed and the parameter
    // text calls are counted in textCalls instead.
    std::vector<DispatchCall> calls;
    int textCalls = 0;
    // MIDI bytes of every event sent, in arrival order, and each block's size.
    std::vector<std::array<unsigned char, 3>> received;
    std::vector<VstMidiEvent> receivedEvents;
    std::vector<int> blockSizes;
    // Frame counts of processReplacing calls.
    std::vector<int> rendered;
    float level = 0.0f;
    // setParameter calls in order: (index, value).
    std::vector<std::pair<int, float>> params;
    bool closed = false;
    // When set, effClose appends id here: the close order across instances.
    std::vector<int>* closeLog = nullptr;
    int id = 0;

    // Texts written for the name requests; programs missing from
    // programNames are refused (answer 0). Longer texts than a host asks for
    // are written in full.
    std::string effectName;
    std::map<int, std::string> programNames;
    std::map<int, std::string> paramLabels, paramDisplays, paramNames;

    // Opcodes other than text requests, in order (for order checks).
    std::vector<VstInt32> opcodes() const;

private:
    static VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt);
    static void render(AEffect* e, float** inputs, float** outputs, VstInt32 frames);
    static void setParameter(AEffect* e, VstInt32 index, float value);
    AEffect record{};
};
