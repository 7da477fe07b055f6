// Feeds arbitrary bytes to the bank-file reader and to setChunk, then uses the
// bank and the engine the way a host would: the program applied, names,
// chunks and a rendered block with a note.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_home.h"
#include "synth/bank/program_bank.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

// Answers the version query with 2400 and every other host call with 0.
VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The fuzz home folder, where mode 0 writes its patch file.
std::string gFolder;
// One instance serves every input, so the state left by one input carries into the next.
QuorbelVST* gSynth = nullptr;

// Repeats the input to fill exactly length bytes, so the chunk always has the size asked for: the
// 3 bytes abc fill 8 as abcabcab, and no input gives zeros.
std::vector<unsigned char> tiled(const uint8_t* data, size_t size, size_t length) {
    std::vector<unsigned char> out(length, 0);
    for (size_t i = 0; size > 0 && i < length; ++i) out[i] = data[i % size];
    return out;
}

void exercise(QuorbelVST& synth, int program) {
    char name[32];
    // Names of the first, the chosen and the last program.
    for (int k : {0, program, kNumPrograms - 1}) synth.getProgramNameIndexed(0, k, name);
    synth.getProgramName(name);
    void* chunk = nullptr;
    // Both chunk forms: the single program and the whole bank.
    synth.getChunk(&chunk, true);
    synth.getChunk(&chunk, false);

    // Laid out like VstEvents, with room for two pointers; only the first is used.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } block{};
    VstMidiEvent on{};
    on.type = kVstMidiType;
    on.byteSize = sizeof on;
    // A note-on on channel 1, key 60, velocity 100.
    on.midiData[0] = static_cast<char>(0x90);
    on.midiData[1] = 60;
    on.midiData[2] = 100;
    block.numEvents = 1;
    block.events[0] = reinterpret_cast<VstEvent*>(&on);
    synth.processEvents(reinterpret_cast<VstEvents*>(&block));
    float left[64], right[64];
    float* outputs[2] = {left, right};
    // No input channels are passed.
    synth.processReplacing(nullptr, outputs, 64);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = MakeFuzzHome();
    gSynth = new QuorbelVST(host);
    // Registered after MakeFuzzHome, so the instance is deleted before its folder is removed.
    std::atexit([] { delete gSynth; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is the mode, so an empty input has nothing to run.
    if (size == 0) return 0;
    const int mode = data[0] % 4;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    // Chosen from the first body byte; 0 when the body is empty.
    const int program = n > 0 ? body[0] * 7 % kNumPrograms : 0;
    switch (mode) {
    case 0: {
        const std::string path = gFolder + "/input.patch";
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(body),
                                                                       static_cast<std::streamsize>(n));
        // The bytes are read back from that path as a bank file, and then the chosen program is
        // applied.
        readProgramBankFile(path);
        gSynth->setProgram(program);
        break;
    }
    case 1: {
        // Sized exactly as one ProgramRecord and passed as a preset chunk.
        auto record = tiled(body, n, sizeof(ProgramRecord));
        gSynth->setChunk(record.data(), static_cast<VstInt32>(record.size()), true);
        break;
    }
    case 2: {
        // Sized exactly as the whole bank's programs and passed as a bank chunk.
        auto records = tiled(body, n, sizeof gProgramBank.programs);
        gSynth->setChunk(records.data(), static_cast<VstInt32>(records.size()), false);
        break;
    }
    default: {
        // A chunk as it comes; bit 2 of the first byte makes it a preset.
        std::vector<unsigned char> raw(body, body + n);
        // An empty body passes a null pointer with size 0.
        gSynth->setChunk(raw.empty() ? nullptr : raw.data(), static_cast<VstInt32>(raw.size()), (data[0] & 4) != 0);
        break;
    }
    }
    // Every mode ends with the same host-like use, so whatever was loaded is applied, named, saved
    // and rendered.
    exercise(*gSynth, program);
    return 0;
}
