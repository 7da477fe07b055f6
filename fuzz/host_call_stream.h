// A sequence of host calls as bytes, the input of host_calls_fuzz: what a host
// may do to an instance between making it and closing it. All numbers are
// little-endian; an input that ends early reads zeros from there on.
//
// Each call is one kind byte (modulo kCallKinds) and its arguments:
//   kDispatch    u8 opcode, i32 index, i64 value, f32 opt, u8 pointer form,
//                then what the form needs:
//                  kText: u8 length and that many bytes (a zero is added)
//                  kChunk: u32 length (at most kMaxChunk) and that many bytes
//                  kEvents: an event block (below)
//                  kNone, kScratch, kChunkOut: nothing
//   kSetParameter   i32 index, f32 value (any bits)
//   kGetParameter   i32 index
//   kProcess        i32 frame count (negative and zero included), u8 with
//                   bit 0 set for no input channels
// An event block: u16 entry count (modulo kMaxEntries), i32 numEvents as the
// block states it (never more than the entries), then per entry: u8 form
// (0 a MIDI event, 1 a null entry, 2 an event of another type), i32
// deltaFrames, i32 byteSize, four data bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace host_calls {

enum CallKind : uint8_t { kDispatch, kSetParameter, kGetParameter, kProcess, kCallKinds };
enum PointerForm : uint8_t { kNone, kScratch, kText, kChunk, kEvents, kChunkOut, kPointerForms };

constexpr uint32_t kMaxChunk = 121472;
constexpr uint16_t kMaxEntries = 512;

// Writes a stream (the seed generator uses it).
class Writer {
public:
    Writer& u8(uint8_t v) { return raw(&v, 1); }
    Writer& u16(uint16_t v) { return raw(&v, 2); }
    Writer& u32(uint32_t v) { return raw(&v, 4); }
    Writer& i32(int32_t v) { return raw(&v, 4); }
    Writer& i64(int64_t v) { return raw(&v, 8); }
    Writer& f32(float v) { return raw(&v, 4); }
    Writer& raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// Reads a stream.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool done() const { return at >= size; }
    uint8_t u8() { return take<uint8_t>(); }
    uint16_t u16() { return take<uint16_t>(); }
    uint32_t u32() { return take<uint32_t>(); }
    int32_t i32() { return take<int32_t>(); }
    int64_t i64() { return take<int64_t>(); }
    float f32() { return take<float>(); }
    // n bytes into out, zeros past the end of the input.
    void bytes(uint8_t* out, size_t n) {
        const size_t have = at < size ? std::min(n, size - at) : 0;
        if (have) std::memcpy(out, data + at, have);
        std::memset(out + have, 0, n - have);
        at += n;
    }

private:
    template <typename T>
    T take() {
        uint8_t b[sizeof(T)];
        bytes(b, sizeof b);
        T v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

}  // namespace host_calls
