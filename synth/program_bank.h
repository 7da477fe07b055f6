// The process-wide program bank: 292 named programs of 97 parameter values,
// shared by every instance in the process.
#pragma once

#include <cstdint>
#include <mutex>

constexpr int kNumPrograms = 292;
constexpr int kNumParams = 97;
constexpr int32_t kBankVersion = 4200;

// 416 bytes, little-endian; the same bytes in memory, in the bank file and in chunks.
struct ProgramRecord {
    char name[24];
    char terminator;
    char padding[3];
    float param[kNumParams];
};
static_assert(sizeof(ProgramRecord) == 416);

struct ProgramBank {
    int32_t version;
    int32_t paramCount;
    ProgramRecord programs[kNumPrograms];
};
static_assert(sizeof(ProgramBank) == 121480);

extern ProgramBank gProgramBank;
extern ProgramRecord gSnapshotProgram;
extern int gEditProgram;

// Guards gProgramBank, gSnapshotProgram and gEditProgram for in-memory copies
// only; never held across file or window work.
std::mutex& programBankLock();

void initProgramBank();
void initSnapshotProgram();
