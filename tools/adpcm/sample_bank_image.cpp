// BuildSampleBank: a bank file's bytes from its sounds.
#include "tools/adpcm/sample_bank_image.h"

#include <cstddef>

#include "music/songs/sample_bank.h"
#include "music/songs/song_store.h"

namespace {

// Values are stored high byte first.
void put16(std::vector<unsigned char>& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}

void put32(std::vector<unsigned char>& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

}  // namespace

std::vector<unsigned char> BuildSampleBank(const std::vector<BankSound>& sounds) {
    if (sounds.size() > static_cast<size_t>(kSampleBankEntries)) return {};
    // The end key is written only when the entry list is not full.
    const bool endKey = sounds.size() < static_cast<size_t>(kSampleBankEntries);
    std::vector<unsigned char> bank = {kSampleBankMark, 'K', 'V', 'B', 'A', 'N', 'K', 0};
    // dataAt is the file position of the next sound's data. It starts after the header, every
    // entry, and the 2-byte end key when present.
    uint64_t dataAt = kSampleBankHeaderBytes + uint64_t{kSampleBankEntryBytes} * sounds.size() + (endKey ? 2 : 0);
    for (size_t i = 0; i < sounds.size(); ++i) {
        const BankSound& s = sounds[i];
        // The stored offset counts from 6 bytes into this entry, where its size field begins,
        // rather than from the start of the file.
        const uint64_t lengthField = kSampleBankHeaderBytes + uint64_t{kSampleBankEntryBytes} * i + 6;
        // Any bad key, or data reaching past INT32_MAX, refuses the whole bank.
        if (s.key < 0 || s.key >= kSampleBankEndKey || dataAt + s.adpcm.size() > INT32_MAX) return {};
        put16(bank, static_cast<uint32_t>(s.key));
        put32(bank, static_cast<uint32_t>(dataAt - lengthField));
        put32(bank, static_cast<uint32_t>(s.adpcm.size()));
        dataAt += s.adpcm.size();
    }
    if (endKey) put16(bank, kSampleBankEndKey);
    // Data follows in entry order, matching the offsets computed above.
    for (const BankSound& s : sounds) bank.insert(bank.end(), s.adpcm.begin(), s.adpcm.end());
    return bank;
}
