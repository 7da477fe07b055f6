// The program bank: its records, the factory programs, the bank file's reader and
// its safe writer (a temporary file renamed over the old), the snapshot and rename.
#include "synth/bank/program_bank.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/gui/ui_service.h"
#include "synth/bank/bank_paths.h"
#include "synth/bank/factory_presets.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"

ProgramBank gProgramBank;
ProgramRecord gSnapshotProgram;
int gEditProgram = 0;

namespace {

void initRecord(ProgramRecord& r) {
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.name, "init", 4);
    r.param[kPolyphony] = 1.0f;
    r.param[kOscKeySync] = 1.0f;
    r.param[kPitchBendRange] = 2.0f / 127.0f;
}

// The bank holds its initial programs from the moment the library is loaded.
const bool gBankInitialised = [] {
    initProgramBank();
    initSnapshotProgram();
    return true;
}();

void fillFactoryPresets() {
    std::lock_guard<std::mutex> bank(programBankLock());
    for (int k = 0; k < kNumPrograms; ++k) {
        ProgramRecord& r = gProgramBank.programs[k];
        std::memcpy(r.name, kFactoryPresetNames[k], kProgramNameSize);
        r.terminator = 0;
        for (int i = 0; i < kFmVoiceParamCount; ++i)
            r.param[i] = voiceParamValue(kFactoryPresetParams[k][i], kParamMax[i]);
    }
}

std::string decimal(long long n) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", n);
    return text;
}

// Closes fd keeping errno as it was.
void closeKeepingErrno(int fd) {
    const int e = errno;
    close(fd);
    errno = e;
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes size bytes to path through a new file in the same folder that is
// renamed over path once every byte is written, flushed and closed. Answers 0,
// or the error number of the step that failed; path is then untouched.
int replaceFile(const std::string& path, const void* data, size_t size) {
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + "." + decimal(getpid()) + "." + decimal(serial++) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size) && fsync(fd) == 0;
    if (!ok) closeKeepingErrno(fd);
    ok = ok && close(fd) == 0;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (ok) return 0;
    const int error = errno;
    unlink(temp.c_str());
    return error;
}

// Writes a copy of the bank to the documents file and, with withMessage,
// shows how it went.
void writeBank(const ProgramBank& copy, bool withMessage) {
    const std::string path = documentsBankPath();
    const int error = path.empty() ? ENOENT : replaceFile(path, &copy, sizeof copy);
    if (!withMessage) return;
    const std::string text = error == 0
        ? path + "\n" + decimal(sizeof copy) + "バイト書き込み完了"
        : "書き込み失敗\n" + path + "\nErroNo:" + decimal(error);
    uiService().showMessage(text);
}

void storeSnapshotLocked() {
    std::memcpy(gProgramBank.programs[gEditProgram].param, gSnapshotProgram.param,
                sizeof gSnapshotProgram.param);
}

}  // namespace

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

std::string programName(const ProgramRecord& r) {
    return std::string(r.name, strnlen(r.name, kProgramNameSize));
}

void storeProgramName(ProgramRecord& r, const char* text, size_t maxBytes) {
    const size_t n = strnlen(text, std::min(maxBytes, kProgramNameSize));
    std::memset(r.name, 0, kProgramNameSize);
    std::memcpy(r.name, text, n);
    r.terminator = 0;
}

bool readProgramBankFile(const std::string& path) {
    // Non-blocking, so that a pipe in the file's place cannot hang the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        closeKeepingErrno(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    auto bytes = std::make_unique<unsigned char[]>(sizeof(ProgramBank));
    size_t got = 0;
    while (got < sizeof(ProgramBank)) {
        const ssize_t n = read(fd, bytes.get() + got, sizeof(ProgramBank) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            closeKeepingErrno(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);

    int32_t first = 0;  // a file under 4 bytes fills only the low bytes
    std::memcpy(&first, bytes.get(), std::min<size_t>(got, sizeof first));
    std::lock_guard<std::mutex> bank(programBankLock());
    if (first == kBankVersion) {
        std::memcpy(&gProgramBank, bytes.get(), got);
    } else {
        for (int k = 0; k < kNumPrograms; ++k) {
            const size_t start = static_cast<size_t>(k) * kOldRecordSize;
            if (start >= got) break;
            std::memcpy(&gProgramBank.programs[k], bytes.get() + start, std::min(kOldRecordSize, got - start));
        }
    }
    return true;
}

void buildFactoryPresets() {
    fillFactoryPresets();
    saveProgramBank(0);
}

void loadProgramBankAtStart() {
    if (readProgramBankFile(documentsBankPath())) return;
    if (errno == ENOENT)
        buildFactoryPresets();
    else
        fillFactoryPresets();
}

namespace {

// The caller holds the bank lock.
void takeSnapshotLocked(int program, const float (&params)[kNumParams]) {
    gEditProgram = std::clamp(program, 0, kNumPrograms - 1);
    std::memcpy(gSnapshotProgram.param, params, sizeof params);
}

}  // namespace

void takeProgramSnapshot(int program, const float (&params)[kNumParams]) {
    std::lock_guard<std::mutex> bank(programBankLock());
    takeSnapshotLocked(program, params);
}

void saveProgramBank(int withMessage) {
    auto copy = std::make_unique<ProgramBank>();
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        if (withMessage == 1) storeSnapshotLocked();
        *copy = gProgramBank;
    }
    writeBank(*copy, withMessage == 1);
}

void renameProgramAndSave(int program, const std::string& name, const float (&params)[kNumParams]) {
    auto copy = std::make_unique<ProgramBank>();
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        takeSnapshotLocked(program, params);
        storeProgramName(gProgramBank.programs[gEditProgram], name.c_str());
        storeSnapshotLocked();
        *copy = gProgramBank;
    }
    writeBank(*copy, true);
}
