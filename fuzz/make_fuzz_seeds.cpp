// Writes the seed corpora of the fuzz targets into <folder>/bank_fuzz and
// <folder>/host_calls_fuzz: whole banks as the plug-in writes them, the older
// layout, truncated files, chunks of both sizes, and host-call sequences that
// play, exchange chunks and send hostile values.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/host_call_stream.h"
#include "platform/vst2/vst2.h"
#include "synth/bank/factory_presets.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "synth/bank/program_bank.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using host_calls::Writer;

// The factory bank; with effects, every fourth program also uses the
// filters, chorus, delay and LFOs.
Bytes bank(bool withEffects) {
    // Value-initialized, so every parameter that the loops below leave alone is zero.
    ProgramBank b{};
    b.version = kBankVersion;
    b.paramCount = kNumParams;
    for (int k = 0; k < kNumPrograms; ++k) {
        ProgramRecord& r = b.programs[k];
        // Copies exactly kProgramNameSize bytes of each factory name, whatever that name's length.
        std::memcpy(r.name, kFactoryPresetNames[k], kProgramNameSize);
        for (int i = 0; i < kFmVoiceParamCount; ++i)
            r.param[i] = voiceParamValue(kFactoryPresetParams[k][i], kParamMax[i]);
        r.param[kPolyphony] = 1.0f;
        r.param[kOscKeySync] = 1.0f;
        // Stored as a fraction of 127, so 2/127 is about 0.0157.
        r.param[kPitchBendRange] = 2.0f / 127.0f;
        // Applies only to programs 0, 4, 8 and so on. (k * 31 + i * 17) % 101 lies in 0..100, so
        // each value lands in 0.00..1.00. For k = 4 the k * 31 term is 124. The other programs
        // keep zeros in this range.
        if (withEffects && k % 4 == 0)
            for (int i = kNoiseSwitch; i <= kFilterEnvAmount; ++i)
                if (i != kPolyphony) r.param[i] = static_cast<float>((k * 31 + i * 17) % 101) / 100.0f;
    }
    // The bytes are the struct's memory as this build lays it out: header and all programs.
    const auto* p = reinterpret_cast<const uint8_t*>(&b);
    return Bytes(p, p + sizeof b);
}

// The older layout: 292 records of their first 408 bytes, no header.
Bytes oldLayout(const Bytes& current) {
    Bytes out;
    for (int k = 0; k < kNumPrograms; ++k) {
        // Records start right after the header and lie one sizeof(ProgramRecord) apart.
        const auto* record = current.data() + offsetof(ProgramBank, programs) + k * sizeof(ProgramRecord);
        // Keeps only the first kOldRecordSize bytes of each record, and writes no header at all.
        out.insert(out.end(), record, record + kOldRecordSize);
    }
    return out;
}

// Everything from the first record to the end of the bank, with the header dropped.
Bytes records(const Bytes& current) { return Bytes(current.begin() + offsetof(ProgramBank, programs), current.end()); }

// k is not checked; it must name one of the kNumPrograms records.
Bytes record(const Bytes& current, int k) {
    const auto start = current.begin() + offsetof(ProgramBank, programs) + k * sizeof(ProgramRecord);
    return Bytes(start, start + sizeof(ProgramRecord));
}

// n must not exceed b.size(); nothing checks it.
Bytes head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); }

// The first byte of each bank seed picks the reader, and the body follows unchanged.
void write(const fs::path& file, uint8_t first, const Bytes& body) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(first));
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

void write(const fs::path& file, const Writer& w) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
}

// Host-call stream pieces.
void dispatch(Writer& w, int opcode, int32_t index = 0, int64_t value = 0, float opt = 0.0f,
              uint8_t form = host_calls::kNone) {
    // Each call is a tag byte, the opcode cut to 8 bits, then index, value and opt. It ends with
    // the form byte that says what extra data follows.
    w.u8(host_calls::kDispatch).u8(static_cast<uint8_t>(opcode)).i32(index).i64(value).f32(opt).u8(form);
}

void setChunk(Writer& w, const Bytes& chunk, bool isPreset) {
    // Index 1 marks a preset chunk and 0 a bank chunk. The value carries the size, and the size
    // again plus the bytes follow as the chunk data.
    dispatch(w, effSetChunk, isPreset ? 1 : 0, static_cast<int64_t>(chunk.size()), 0.0f, host_calls::kChunk);
    w.u32(static_cast<uint32_t>(chunk.size())).raw(chunk.data(), chunk.size());
}

struct Event {
    uint8_t form;
    int32_t offset;
    uint8_t status, d1, d2;
};

void events(Writer& w, const std::vector<Event>& list, int32_t stated) {
    dispatch(w, effProcessEvents, 0, 0, 0.0f, host_calls::kEvents);
    // The stated count is written apart from the real number of entries, so the two can disagree.
    // The entry count itself is cut to 16 bits.
    w.u16(static_cast<uint16_t>(list.size())).i32(stated);
    // Every entry claims the size of a VstMidiEvent and ends with a zero fourth data byte.
    for (const Event& e : list) w.u8(e.form).i32(e.offset).i32(sizeof(VstMidiEvent)).u8(e.status).u8(e.d1).u8(e.d2).u8(0);
}

void events(Writer& w, const std::vector<Event>& list) { events(w, list, static_cast<int32_t>(list.size())); }

// The frame count is followed by a zero byte.
void process(Writer& w, int32_t frames) { w.u8(host_calls::kProcess).i32(frames).u8(0); }

void setParameter(Writer& w, int32_t index, float value) { w.u8(host_calls::kSetParameter).i32(index).f32(value); }

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with code 2 before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path bankSeeds = root / "bank_fuzz", callSeeds = root / "host_calls_fuzz";
    fs::create_directories(bankSeeds);
    fs::create_directories(callSeeds);

    // bank_fuzz: the first byte picks the reader (0 the bank file, 1 and 2
    // tiled preset and bank chunks, 3 a chunk as it comes, 7 as a preset).
    const Bytes factory = bank(false), effects = bank(true), old = oldLayout(factory);
    write(bankSeeds / "bank-file", 0, factory);
    write(bankSeeds / "bank-file-with-effects", 0, effects);
    write(bankSeeds / "old-layout", 0, old);
    // Cut mid-bank at 60000 bytes; head needs the bank to be at least that long.
    write(bankSeeds / "truncated-bank", 0, head(effects, 60000));
    write(bankSeeds / "truncated-old-layout", 0, head(old, 20000));
    // Only the first 8 bytes of the bank.
    write(bankSeeds / "header-only", 0, head(factory, 8));
    // Records 8 and 4 both fall under the every-fourth rule, so their effect parameters are set.
    write(bankSeeds / "preset-tiled", 1, record(effects, 8));
    write(bankSeeds / "bank-tiled", 2, records(effects));
    write(bankSeeds / "bank-chunk", 3, records(effects));
    write(bankSeeds / "preset-chunk", 7, record(effects, 4));

    // host_calls_fuzz.
    {
        Writer w;
        dispatch(w, effOpen);
        // The rate travels in opt and the block size in value; 441 frames is 10 ms at 44100 Hz.
        dispatch(w, effSetSampleRate, 0, 0, 44100.0f);
        dispatch(w, effSetBlockSize, 0, 441);
        dispatch(w, effMainsChanged, 0, 1);
        dispatch(w, effStartProcess);
        // Every event offset here falls inside the first 441-frame block.
        events(w, {{0, 0, 0x90, 48, 100}, {0, 100, 0x90, 55, 90}, {0, 200, 0xE0, 0, 80}, {0, 250, 0xB0, 1, 90},
                   {0, 300, 0xC0, 12, 0}, {0, 320, 0x90, 60, 127}});
        process(w, 441);
        // Effect parameters change between blocks, before the second event list arrives.
        setParameter(w, kDelayType, 1.0f);
        setParameter(w, kDelaySpread, 0.25f);
        setParameter(w, kDelayTime, 0.05f);
        setParameter(w, kDelayWet, 0.5f);
        setParameter(w, kChorusType, 1.0f);
        events(w, {{0, 10, 0xB0, 68, 0}, {0, 20, 0xB0, 77, 0}, {0, 30, 0xB0, 65, 0}, {0, 40, 0x80, 48, 0}});
        process(w, 441);
        process(w, 441);
        dispatch(w, effStopProcess);
        dispatch(w, effMainsChanged, 0, 0);
        write(callSeeds / "play", w);
    }
    {
        Writer w;
        // A bank chunk and then a preset chunk, each followed by rendering and by a chunk read
        // back out.
        setChunk(w, records(effects), false);
        events(w, {{0, 0, 0x90, 45, 110}, {0, 50, 0xC0, 4, 0}});
        process(w, 512);
        dispatch(w, effGetChunk, 0, 0, 0.0f, host_calls::kChunkOut);
        setChunk(w, record(effects, 8), true);
        process(w, 256);
        dispatch(w, effGetChunk, 1, 0, 0.0f, host_calls::kChunkOut);
        dispatch(w, effSetProgram, 0, 291);
        // The program and the name index travel in value, and the name is read into the stream's
        // scratch buffer.
        dispatch(w, effGetProgramNameIndexed, 0, 175, 0.0f, host_calls::kScratch);
        write(callSeeds / "chunks", w);
    }
    {
        Writer w;
        const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), -0.0f,
                                 -std::numeric_limits<float>::denorm_min(), 2.0f, -1.0f, 1e30f};
        events(w, {{0, 0, 0x90, 60, 100}, {0, 0, 0x90, 64, 100}});
        // Runs from one index below zero to one above kCmdResetVoices, so both ends of the range
        // get an out-of-range index.
        for (int i = -1; i <= kCmdResetVoices + 1; ++i) {
            if (i == kCmdSaveBank || i == kCmdRenameProgram) continue;
            // (i + 8) % 8 keeps the index non-negative: i = -1 takes hostile[7], which is 1e30f,
            // and i = 0 takes the NaN.
            setParameter(w, i, hostile[(i + 8) % 8]);
        }
        process(w, 1024);
        // The same values from a preset chunk, applied again by a program
        // change while rendering.
        Bytes preset = record(effects, 0);
        // Overwrites every parameter float of the preset, cycling through the eight hostile
        // values.
        for (int i = 0; i < kNumParams; ++i)
            std::memcpy(preset.data() + offsetof(ProgramRecord, param) + 4 * i, &hostile[i % 8], 4);
        setChunk(w, preset, true);
        // Then comes a program change by call, and another by event at offset 64 while rendering.
        dispatch(w, effSetProgram, 0, 1);
        events(w, {{0, 0, 0x90, 60, 100}, {0, 64, 0xC0, 0, 0}});
        process(w, 256);
        write(callSeeds / "hostile-parameters", w);
    }
    {
        Writer w;
        events(w, {{0, 5, 0x90, 60, 100}});
        // Zero, negative and large frame counts in turn, with a note still sounding.
        for (int32_t frames : {0, -1, -100000, 1, 4096, 8192, 3}) process(w, frames);
        write(callSeeds / "block-sizes", w);
    }
    {
        Writer w;
        // Forms 1 and 2, a negative offset, an offset of 1 << 30, and data bytes above 127. The
        // stated count of 5 matches the list.
        events(w, {{1, 0, 0, 0, 0}, {2, 7, 0xF0, 1, 2}, {0, -50, 0xFF, 0xFF, 0xFF}, {0, 1 << 30, 0x90, 200, 255},
                   {0, 100, 0xB0, 70, 0}},
               5);
        process(w, 441);
        // 300 entries, stated first as -3 and then truthfully.
        std::vector<Event> many(300, Event{0, 3, 0x90, 62, 100});
        events(w, many, -3);
        process(w, 64);
        events(w, many);
        process(w, 64);
        write(callSeeds / "hostile-events", w);
    }
    return 0;
}
