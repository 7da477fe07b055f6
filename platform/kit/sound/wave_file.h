// Role: the kit's one reader of RIFF WAVE files, under the in-memory PCM
// sounds (pcm_sound.h) and the sound effects (sound_effect.h): integer PCM
// of 8 or 16 bits in one or two channels, in the plain or the extensible
// format record. Every chunk is checked against the file before anything is
// sized from it, so the samples kept are never more than the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The sample rates a sound may have. 8,000 Hz is the lowest rate audio is
// recorded at (telephone speech) and 192,000 Hz the highest that audio
// hardware records; a header outside says something no recording holds. The
// range also keeps a conversion to the output's 44,100 Hz within 5.5 times
// the samples read.
constexpr int kMinWaveRate = 8000;
constexpr int kMaxWaveRate = 192000;

struct WaveSound {
    int channels = 0;  // 1 or 2
    int bits = 0;      // bits per sample as stored: 8 or 16
    int rate = 0;      // frames a second, kMinWaveRate to kMaxWaveRate
    int frames = 0;
    std::vector<int16_t> samples;  // interleaved; 8-bit samples widened (x - 128) * 256
};

// Parses the size bytes of a WAVE file. A data chunk that runs past the end
// (a file cut short) keeps the whole frames the file holds. False, with sound
// left empty, when the bytes are no WAVE file of the kinds above: no RIFF
// WAVE header, no whole format chunk or no data chunk, another encoding, a
// block size that is not one frame, or a rate outside the range.
bool ParseWave(const unsigned char* bytes, size_t size, WaveSound& sound);

// Reads the regular file at path (found whatever the case of its name, as
// ReadFileBytes finds it) and parses it; false when it cannot be read or parsed.
bool ReadWaveFile(const std::string& path, WaveSound& sound);

}  // namespace kit
