// The process-wide program bank: 292 named programs of 97 parameter values,
// shared by every instance in the process, and the bank file that keeps it.
//
// Threads: programBankLock() guards gProgramBank, gSnapshotProgram and
// gEditProgram. It is held only for in-memory copies, never across file or
// window work. Where an instance's engine lock is also taken, the engine lock
// comes first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

constexpr int kNumPrograms = 292;
constexpr int kNumParams = 97;
constexpr int32_t kBankVersion = 4200;
constexpr size_t kProgramNameSize = 24;
constexpr size_t kOldRecordSize = 408;  // a record of the older layout: parameters 0 to 94

// One program, 416 bytes; the same bytes in memory, in the bank file and in chunks.
struct ProgramRecord {
    char name[kProgramNameSize];  // 8-bit text, zero-padded; 24 bytes may be used
    char terminator;              // 0
    char padding[3];              // 0 in records the plug-in writes
    float param[kNumParams];      // normalised values of parameters 0 to 96
};
static_assert(sizeof(ProgramRecord) == 416);
static_assert(offsetof(ProgramRecord, param) == 28);

// The whole bank and the current bank-file layout, 121,480 bytes.
struct ProgramBank {
    int32_t version;     // kBankVersion
    int32_t paramCount;  // 97; no reader looks at it
    ProgramRecord programs[kNumPrograms];
};
static_assert(sizeof(ProgramBank) == 121480);
static_assert(offsetof(ProgramBank, programs) == 8);

extern ProgramBank gProgramBank;
// The live parameters captured for a save or rename; its name is never used.
extern ProgramRecord gSnapshotProgram;
// The program a save stores the snapshot into.
extern int gEditProgram;

std::mutex& programBankLock();

void initProgramBank();
void initSnapshotProgram();

// The name of a record: its 24 name bytes up to the first zero.
std::string programName(const ProgramRecord& r);
// Stores at most maxBytes bytes of text, zero-padded, with terminator 0.
void storeProgramName(ProgramRecord& r, const char* text, size_t maxBytes = kProgramNameSize);

// Reads a bank file over gProgramBank: a file that starts with the int32 4200
// is laid over the whole bank, header included; any other file is read as
// 292 records of the older layout into the first 408 bytes of each program.
// A short file fills only the bytes it holds. False when the file cannot be
// opened, is not a regular file or fails to read; then the bank is unchanged
// and errno tells why.
bool readProgramBankFile(const std::string& path);

// Fills every program's name and parameters 0 to 54 from the factory tables,
// then writes the bank without a message.
void buildFactoryPresets();

// The construction read: the documents bank file; when there is none, the
// factory programs, written at once. A file that exists but cannot be read
// is never overwritten: the factory programs are then only built in memory.
void loadProgramBankAtStart();

// gEditProgram := program; the snapshot's parameters := params.
void takeProgramSnapshot(int program, const float (&params)[kNumParams]);

// Writes the bank to documentsBankPath through a temporary file renamed over
// the old one, so a failed save leaves the old file as it was. With
// withMessage 1 it first stores the snapshot's parameters into program
// gEditProgram and shows the outcome in a message box.
void saveProgramBank(int withMessage);

// The rename window's OK: program takes name and params, then the bank is
// saved with a message.
void renameProgramAndSave(int program, const std::string& name, const float (&params)[kNumParams]);
