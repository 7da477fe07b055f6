// Role: the kit's in-memory PCM sounds. A sound file (RIFF WAVE, integer PCM
// of 8 or 16 bits, one or two channels, as the kit's WAVE reader reads it,
// wave_file.h) is loaded whole into memory and read one frame at a time;
// 8-bit samples are widened to the 16-bit scale and the sample rate is kept
// as it is.
//
// Handles are 1 and up, -1 for a failure. Loading and releasing run on one
// thread; frames of a loaded sound may be read from any thread until the
// sound is released.
#pragma once

#include <string>

namespace kit {

// Loads the sound file at path (looked up without regard to case); its handle,
// or -1 when the file cannot be read or is no PCM WAVE file.
int LoadPcm(const std::string& path);

// The sound's frame count, or -1 for an invalid handle.
int PcmFrames(int handle);

// The sound's channel count, bits per sample as stored, and sample rate;
// false for an invalid handle.
bool PcmFormat(int handle, int& channels, int& bits, int& rate);

// Frame index of the sound as 16-bit values: a the first channel, b the
// second (a copy of a for a mono sound). 0, or -1 for an invalid handle or an
// index outside the sound.
int PcmReadFrame(int handle, int index, int& a, int& b);

void ReleasePcm(int handle);
void ReleaseAllPcm();

}  // namespace kit
