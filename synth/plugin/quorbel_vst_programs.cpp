// QuorbelVST's program operations, chunks and the bank commands. The host
// lock is taken first, then the engine lock, then the bank lock; none is held
// across file or window work.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "synth/bank/bank_paths.h"
#include "synth/plugin/quorbel_vst.h"
#include "synth/bank/rename_window.h"

namespace {

// Copies a record's name up to its first zero, and a terminating zero.
void copyName(const ProgramRecord& r, char* text) {
    // The caller's buffer must have room for the name plus its terminating zero, since the copy is
    // as long as the name.
    const std::string name = programName(r);
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = 0;
}

// A record from a host's bytes: name and parameters; terminator and padding 0.
void copyRecordFrom(ProgramRecord& r, const unsigned char* bytes) {
    // memmove rather than memcpy: a host may pass back the very pointer getChunk handed out, so
    // the source bytes can lie inside the record being written.
    std::memmove(r.name, bytes, kProgramNameSize);
    // The host's bytes are read with ProgramRecord's own layout, so parameters sit at the same
    // offset as in the record.
    std::memmove(r.param, bytes + offsetof(ProgramRecord, param), sizeof r.param);
    r.terminator = 0;
    std::memset(r.padding, 0, sizeof r.padding);
}

}  // namespace

// While running, the change is queued for the audio thread. Otherwise this thread applies it under
// the engine lock, always taken after the host lock.
void QuorbelVST::setProgram(VstInt32 program) {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    if (engineLock.running()) {
        queueProgram(HostCommand::Kind::Program, program);
        return;
    }
    std::lock_guard<CEngineLock> engine(engineLock);
    applyProgram(program);
}

VstInt32 QuorbelVST::getProgram() {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    // settledView waits until every command handed over so far is applied, so a program queued
    // just before by setProgram is already reported.
    if (engineLock.running()) return settledView().program;
    std::lock_guard<CEngineLock> engine(engineLock);
    return curProgram;
}

void QuorbelVST::applyProgram(int index) {
    // An out-of-range index is ignored and the engine keeps its program.
    if (index < 0 || index >= kNumPrograms) return;
    ProgramRecord record;
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        // The record is copied under the bank lock and applied after the lock is released, so
        // applyParameter never runs while the bank is held.
        record = gProgramBank.programs[index];
    }
    applyProgramRecord(index, record.param);
}

void QuorbelVST::applyProgramRecord(int index, const float (&params)[kNumParams]) {
    // curProgram is set first, then every parameter is applied in index order.
    curProgram = index;
    for (int i = 0; i < kNumParams; ++i) applyParameter(i, params[i]);
}

// Runs f on the current program's record in the bank, under the locks it
// needs: with processing on the program is the one the audio thread last
// published, else the engine's own.
template <class F>
void QuorbelVST::withCurrentProgram(F f) {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    // The engine lock is deferred because it is taken only when processing is off; while running,
    // the program comes from the published view.
    std::unique_lock<CEngineLock> engine(engineLock, std::defer_lock);
    int program;
    if (engineLock.running()) {
        program = settledView().program;
    } else {
        engine.lock();
        program = curProgram;
    }
    // The bank lock comes last, after the host and engine locks, and is held for all of f.
    std::lock_guard<std::mutex> bank(programBankLock());
    f(gProgramBank.programs[program]);
}

void QuorbelVST::setProgramName(char* name) {
    withCurrentProgram([&](auto& record) { storeProgramName(record, name); });
}

void QuorbelVST::getProgramName(char* name) {
    withCurrentProgram([&](const auto& record) { copyName(record, name); });
}

// The category argument is ignored; any index outside 0..kNumPrograms-1 returns false and leaves
// text untouched.
bool QuorbelVST::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    std::lock_guard<std::mutex> bank(programBankLock());
    copyName(gProgramBank.programs[index], text);
    return true;
}

VstInt32 QuorbelVST::getChunk(void** data, bool isPreset) {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    std::unique_lock<CEngineLock> engine(engineLock, std::defer_lock);
    const EngineView* view = nullptr;
    // live gets the parameters as they sound now, from the view while running, else read from the
    // engine.
    float live[kNumParams];
    if (engineLock.running()) {
        view = &settledView();
        std::copy(std::begin(view->param), std::end(view->param), live);
    } else {
        engine.lock();
        for (int i = 0; i < kNumParams; ++i) live[i] = readParameter(i);
    }
    std::lock_guard<std::mutex> bank(programBankLock());
    // view is non-null only when running, which selects the published program over curProgram.
    ProgramRecord& current = gProgramBank.programs[view ? view->program : curProgram];
    // The current record is overwritten with the live values, so a chunk carries unsaved tweaks.
    // The pointer handed out is into gProgramBank itself.
    std::memcpy(current.param, live, sizeof live);
    // A preset is one record; a bank is all kNumPrograms records.
    if (isPreset) {
        *data = &current;
        return sizeof(ProgramRecord);
    }
    *data = gProgramBank.programs;
    return sizeof gProgramBank.programs;
}

VstInt32 QuorbelVST::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    const auto expected = static_cast<VstInt32>(isPreset ? sizeof(ProgramRecord) : sizeof gProgramBank.programs);
    // A size that differs by even one byte from one record or the whole bank is refused with 0.
    if (!data || byteSize != expected) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // store takes only the bank lock, so it runs after the host and engine locks keep the order.
    auto store = [&](int program) {
        std::lock_guard<std::mutex> bank(programBankLock());
        if (isPreset) {
            copyRecordFrom(gProgramBank.programs[program], bytes);
        } else {
            for (int k = 0; k < kNumPrograms; ++k)
                copyRecordFrom(gProgramBank.programs[k], bytes + k * sizeof(ProgramRecord));
        }
    };
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    if (engineLock.running()) {
        const int program = settledView().program;
        store(program);
        // The audio thread reapplies this program only if it is still current there; see
        // applyHostCommands.
        queueProgram(HostCommand::Kind::ProgramIfCurrent, program);
        return 1;
    }
    std::lock_guard<CEngineLock> engine(engineLock);
    store(curProgram);
    // The current record was just replaced, so it is applied again to make the engine sound as
    // stored.
    applyProgram(curProgram);
    return 1;
}

// Returns the program index and fills params with its live values; all locks are released on
// return.
int QuorbelVST::captureLiveProgram(float (&params)[kNumParams]) {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    if (engineLock.running()) {
        const EngineView& view = settledView();
        std::copy(std::begin(view.param), std::end(view.param), params);
        return view.program;
    }
    std::lock_guard<CEngineLock> engine(engineLock);
    for (int i = 0; i < kNumParams; ++i) params[i] = readParameter(i);
    return curProgram;
}

void QuorbelVST::saveBankCommand() {
    float live[kNumParams];
    const int program = captureLiveProgram(live);
    // Snapshot and save run after captureLiveProgram has released its locks, so no lock is held
    // across file work.
    takeProgramSnapshot(program, live);
    saveProgramBank(1);
}

void QuorbelVST::loadBankCommand() { readProgramBankFile(libraryBankPath()); }

void QuorbelVST::renameCommand() {
    // Only one rename window at a time; a second command while it is open does nothing.
    if (renameWindowOpen()) return;
    float live[kNumParams];
    const int program = captureLiveProgram(live);
    openRenameWindow(program, live);
}
