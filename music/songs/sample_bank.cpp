// LoadSampleBank: a bank file's entries decoded into the song slot.
#include "music/songs/sample_bank.h"

#include <cstdint>
#include <string>

#include "music/songs/adpcm_decoder.h"
#include "music/songs/song_store.h"
#include "platform/kit/file_bytes.h"

namespace {

// The first byte is widened to 32 bits before the shift by 24, so a top byte of 0x80 or more does
// not shift into the sign bit of an int.
uint32_t be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

void LoadSampleBank(const char* name, int slot, const char* drive, const char* folder) {
    if (slot < 0 || slot >= kSongSlotCount) return;
    std::string bytes;
    if (!kit::ReadFileBytes(std::string(drive) + folder + name, bytes)) return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size == 0 || data[0] != kSampleBankMark) return;

    SongSlot& s = gSongSlots[slot];
    ReleaseBankBuffers(s);
    s.sampleSource = SOURCE_BANK;
    for (int i = 0; i < kSampleBankEntries; ++i) {
        const size_t entry = kSampleBankHeaderBytes + size_t{kSampleBankEntryBytes} * i;
        // Two bytes are enough to test for the end key. Every other entry needs all ten bytes.
        if (size < entry + 2) break;
        const uint16_t key = be16(&data[entry]);
        if (key == kSampleBankEndKey || size < entry + kSampleBankEntryBytes) break;
        // The offset counts from E + 6, the position of the length field. The 64-bit sum keeps
        // start + length from wrapping before the size check.
        const uint64_t start = entry + 6 + uint64_t{be32(&data[entry + 2])};
        const uint64_t length = be32(&data[entry + 6]);
        // The index and the key are recorded even for an entry that the next check leaves without
        // a buffer.
        s.bankLastIndex = i;
        s.bankKeys[i] = static_cast<int16_t>(key);
        // Capping length at INT32_MAX / 2 keeps 2 × length inside the int sample count.
        if (length == 0 || length > INT32_MAX / 2 || start + length > size) continue;
        // Each byte holds two 4-bit samples. The array belongs to the slot until
        // ReleaseBankBuffers frees it.
        auto* samples = new int16_t[2 * length];
        DecodeAdpcm(&data[start], length, samples);
        s.bankBuffers[i] = samples;
        s.bankSampleCounts[i] = static_cast<int>(2 * length);
    }
}
