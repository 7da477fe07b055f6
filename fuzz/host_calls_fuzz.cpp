// Reads its input as a sequence of host calls (host_call_stream.h) and makes
// them on a fresh instance, through its AEffect record only: dispatcher
// opcodes with hostile arguments, parameters with any float, event blocks
// with hostile counts, offsets and bytes, chunks of every size, and blocks of
// any frame count. Every rendered sample must be finite, and within -1..1
// while the output stage is on; nothing is written outside the frames asked
// for; every parameter reads back within 0..1.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_home.h"
#include "fuzz/host_call_stream.h"
#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

using namespace host_calls;

VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int kMaxCalls = 256;
constexpr long kMaxFramesPerInput = 1 << 14;
constexpr int kGuard = 16;  // samples past the frames asked for, never written

[[noreturn]] void fail(const char* what, long detail) {
    std::fprintf(stderr, "host_calls_fuzz: %s (%ld)\n", what, detail);
    std::abort();
}

// An event block as a host lays it out: the header and its pointers, the
// events they point at.
struct EventBlock {
    std::vector<unsigned char> raw;
    std::vector<VstMidiEvent> events;
    bool togglesOutputStage = false;

    VstEvents* read(Reader& in) {
        togglesOutputStage = false;
        const int entries = in.u16() % kMaxEntries;
        const int32_t stated = in.i32();
        events.assign(static_cast<size_t>(entries), VstMidiEvent{});
        raw.assign(offsetof(VstEvents, events) + sizeof(VstEvent*) * std::max(entries, 2), 0);
        auto* block = reinterpret_cast<VstEvents*>(raw.data());
        block->numEvents = std::min(stated, entries);
        VstEvent** list = block->events;
        for (int i = 0; i < entries; ++i) {
            VstMidiEvent& e = events[static_cast<size_t>(i)];
            const uint8_t form = in.u8() % 3;
            e.type = form == 2 ? kVstSysExType : kVstMidiType;
            e.deltaFrames = in.i32();
            e.byteSize = in.i32();
            in.bytes(reinterpret_cast<uint8_t*>(e.midiData), 4);
            list[i] = form == 1 ? nullptr : reinterpret_cast<VstEvent*>(&e);
            // Controllers 70 and 78 switch the output stage, which bounds the samples.
            const int status = static_cast<uint8_t>(e.midiData[0]);
            const int controller = static_cast<uint8_t>(e.midiData[1]);
            if ((status & 0xF0) == 0xB0 && (controller == 70 || controller == 78)) togglesOutputStage = true;
        }
        return block;
    }
};

class Session {
public:
    Session() : fx(synth()->getAeffect()) {}
    ~Session() { fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f); }

    void run(Reader& in) {
        for (int call = 0; call < kMaxCalls && !in.done(); ++call) {
            switch (in.u8() % kCallKinds) {
            case kDispatch: dispatch(in); break;
            case kSetParameter: setParameter(in); break;
            case kGetParameter: getParameter(in.i32()); break;
            case kProcess: process(in); break;
            }
        }
        for (int i = 0; i < kNumParams; ++i) getParameter(i);
    }

private:
    QuorbelVST* synth() { return static_cast<QuorbelVST*>(static_cast<AudioEffect*>(instance)); }

    void dispatch(Reader& in) {
        VstInt32 opcode = in.u8() % (effGetNumMidiOutputChannels + 1);
        const VstInt32 index = in.i32();
        const VstIntPtr value = static_cast<VstIntPtr>(in.i64());
        const float opt = in.f32();
        uint8_t form = in.u8() % kPointerForms;
        // The instance is closed at the end; a window id is the host's own,
        // never made up here.
        if (opcode == effClose || opcode == effEditOpen) opcode = effEditIdle;
        // Each pointer is what the opcode takes, or null: event blocks only
        // with effProcessEvents, chunk bytes with effSetChunk, a place for the
        // chunk's address with effGetChunk, and a buffer large enough for any
        // text with every other opcode.
        if (opcode == effProcessEvents) {
            if (form != kNone) form = kEvents;
        } else if (opcode == effSetChunk) {
            if (form != kNone) form = kChunk;
        } else if (opcode == effGetChunk) {
            if (form != kNone && form != kScratch) form = kChunkOut;
        } else if (form == kEvents || form == kChunkOut || form == kChunk) {
            form = kScratch;
        }

        std::vector<unsigned char> scratch(1024, 0);
        void* ptr = nullptr;
        void* chunkOut = nullptr;
        switch (form) {
        case kScratch: ptr = scratch.data(); break;
        case kText: {
            const uint8_t n = in.u8();
            in.bytes(scratch.data(), n);
            ptr = scratch.data();
            break;
        }
        case kChunk: {
            // The buffer holds as many bytes as the larger chunk, so that
            // every size the plug-in reads lies within what it was passed.
            const uint32_t n = in.u32() % (kMaxChunk + 1);
            scratch.assign(kMaxChunk + 1, 0);  // and a zero after them
            in.bytes(scratch.data(), n);
            ptr = scratch.data();
            break;
        }
        case kEvents: ptr = events.read(in); break;
        case kChunkOut: ptr = &chunkOut; break;
        default: break;
        }
        const VstIntPtr answer = fx->dispatcher(fx, opcode, index, value, ptr, opt);
        if (opcode == effGetChunk && ptr == &chunkOut && answer > 0) {
            // A host copies the chunk at once.
            if (!chunkOut) fail("a chunk size without its data", static_cast<long>(answer));
            const auto* bytes = static_cast<const unsigned char*>(chunkOut);
            savedChunk.assign(bytes, bytes + answer);
        }
        // A delivery replaces the queued events.
        if (opcode == effProcessEvents) pendingToggle = form == kEvents && events.togglesOutputStage;
    }

    void setParameter(Reader& in) {
        const int32_t index = in.i32();
        const float value = in.f32();
        // The save and rename commands write files and open windows.
        if (index == kCmdSaveBank || index == kCmdRenameProgram) return;
        fx->setParameter(fx, index, value);
    }

    void getParameter(int32_t index) {
        const float v = fx->getParameter(fx, index);
        if (!(v >= 0.0f && v <= 1.0f)) fail("a parameter reads back outside 0..1", index);
    }

    void process(Reader& in) {
        const int32_t frames = in.i32() % 8193;
        const bool noInputs = (in.u8() & 1) != 0;
        if (frames > 0) {
            totalFrames += frames;
            if (totalFrames > kMaxFramesPerInput) return;
        }
        const size_t room = static_cast<size_t>(std::max(frames, 0)) + kGuard;
        const float sentinel = 1234.5f;
        std::vector<float> left(room, sentinel), right(room, sentinel), inL(room, 0.0f), inR(room, 0.0f);
        float* outputs[2] = {left.data(), right.data()};
        float* inputs[2] = {inL.data(), inR.data()};
        const bool boundedBefore = synth()->outStage.enabled && !pendingToggle;
        fx->processReplacing(fx, noInputs ? nullptr : inputs, outputs, frames);
        const bool bounded = boundedBefore && synth()->outStage.enabled;
        pendingToggle = false;
        const size_t written = static_cast<size_t>(std::max(frames, 0));
        for (size_t i = 0; i < room; ++i) {
            for (float s : {left[i], right[i]}) {
                if (i >= written) {
                    if (s != sentinel) fail("a sample written past the frames asked for", static_cast<long>(i));
                    continue;
                }
                if (!std::isfinite(s)) fail("a sample that is not finite", static_cast<long>(i));
                if (bounded && !(s >= -1.0f && s <= 1.0f)) fail("a sample beyond -1..1 with the stage on", static_cast<long>(i));
            }
        }
    }

    AudioEffect* instance = new QuorbelVST(host);
    AEffect* fx;
    EventBlock events;
    bool pendingToggle = false;
    long totalFrames = 0;
    std::vector<unsigned char> savedChunk;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Session session;
    session.run(in);
    return 0;
}
