// Sample banks: one file of up to 96 sounds as 4-bit ADPCM, decoded into the
// song slot's bank buffers when a song names the file.
//
// Format, numbers big-endian: byte 0 is 16, bytes 1..7 are not examined; from
// offset 8, entries of 10 bytes (key u16, data offset u32, data length u32)
// up to 96 of them or to a key 0xFFFF. Entry i at E = 8 + 10i has its data at
// E + 6 + offset: length bytes, two samples each, the low nibble first.
#pragma once

constexpr int kSampleBankMark = 16;
constexpr int kSampleBankHeaderBytes = 8;
constexpr int kSampleBankEntryBytes = 10;
constexpr int kSampleBankEndKey = 0xFFFF;

// Loads the bank at drive + folder + name into song slot slot. A file that
// cannot be read or does not start with 16 leaves the slot as it was.
// Otherwise the slot's earlier bank buffers are released and it plays from the
// bank. An entry list that runs off the end of the file ends there; an entry
// whose data lies outside the file is kept as a silent entry (no buffer).
void LoadSampleBank(const char* name, int slot, const char* drive, const char* folder);
