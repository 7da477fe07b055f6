// Role: the kit's sound effects. A sound file is loaded whole into memory and
// played once from its start, in the background, on the audio output
// (audio_device.h), mixed over the music. Handles are 1 or more; -1 is a
// failure, 0 is never a handle; operations on a handle that is not a loaded
// sound do nothing.
#pragma once

#include <string>

namespace kit {

// Loads a WAV file (PCM of 8 or 16 bits, mono or stereo, at a rate the kit's
// WAVE reader accepts, wave_file.h; converted to the output's 44,100 Hz
// stereo) that may sound up to maxCopies times at once (at least once). The path is looked up without regard to case. Opens
// the audio output if it is not open. The handle, or -1 when the file cannot
// be read as such a sound.
int LoadSoundEffect(const std::string& path, int maxCopies);
// The volume of the next plays: 0 (silent) to 255 (as recorded), linear;
// values beyond are limited to that range.
void SetSoundVolume(int handle, int volume0to255);
// Starts the sound from its beginning. When maxCopies copies already sound,
// the one that started first starts again.
void PlaySoundOnce(int handle);
// Stops and releases every sound effect; their handles are never valid again.
void ReleaseSoundEffects();

}  // namespace kit
