/*
 * Defines the process-wide bank, snapshot program and edit index, gives them all the same initial
 * program when the library loads, and supplies the lock that guards them.
 */
#include "program_bank.h"

#include <cstring>

ProgramBank gProgramBank;
ProgramRecord gSnapshotProgram;
int gEditProgram = 0;

namespace {

void initRecord(ProgramRecord& r) {
    // Zeroing the whole record first leaves the name's terminator, the padding and every parameter
    // not set below at 0. The four-byte copy of "init" adds no terminator of its own.
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.name, "init", 4);
    r.param[57] = 1.0f;
    r.param[95] = 1.0f;
    r.param[96] = 2.0f / 127.0f;
}

// The bank holds its initial programs from the moment the library is loaded.
const bool gBankInitialised = [] {
    initProgramBank();
    initSnapshotProgram();
    return true;
}();

}  // namespace

// The function-local static is built on its first call, so the lock already exists when the
// load-time initialiser or any instance asks for it.
std::mutex& programBankLock() {
    static std::mutex lock;
    return lock;
}

void initProgramBank() {
    gProgramBank.version = kBankVersion;
    gProgramBank.paramCount = kNumParams;
    for (ProgramRecord& r : gProgramBank.programs) initRecord(r);
}

void initSnapshotProgram() { initRecord(gSnapshotProgram); }
