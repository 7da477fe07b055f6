// Stand-in program operations until the program bank lands.
#include <cstring>

#include "synth/quorbel_vst.h"

void QuorbelVST::setProgram(VstInt32 program) {
    std::lock_guard<std::mutex> engine(engineLock);
    applyProgram(program);
}

void QuorbelVST::applyProgram(int index) {
    // An out-of-range program is ignored, and curProgram keeps its value.
    if (index < 0 || index >= kNumPrograms) return;
    ProgramRecord record;
    {
        // The record is copied under the bank lock and applied after that lock is released. The
        // lock order is therefore engineLock first, then the bank lock.
        std::lock_guard<std::mutex> bank(programBankLock());
        record = gProgramBank.programs[index];
    }
    curProgram = index;
    // Each stored value goes through applyParameter, the same path a host's setParameter takes.
    for (int i = 0; i < kNumParams; ++i) applyParameter(i, record.param[i]);
}

void QuorbelVST::setProgramName(char*) {}

void QuorbelVST::getProgramName(char* name) { *name = 0; }

bool QuorbelVST::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }

VstInt32 QuorbelVST::getChunk(void**, bool) { return 0; }

VstInt32 QuorbelVST::setChunk(void*, VstInt32, bool) { return 0; }
