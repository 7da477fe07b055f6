// Role: the kit's one sound output, 44,100 Hz 16-bit stereo, over an SDL audio
// device. Its sources (the streamed sound players and the sound effects) are
// summed and saturated to 16 bits on SDL's own audio thread.
//
// Without a sound device everything stays silent: sources still take their
// input, nothing is played and nothing blocks. In capture mode no device is
// opened; the output is written to a WAV file instead, one frame for every
// frame appended to a streamed player, so that a test run produces exactly
// the frames the music driver made (with any sound effects mixed in).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace kit {

constexpr int kAudioRate = 44100;

// Something the output mixes.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Adds the source's next count interleaved stereo frames into mix. live
    // is true when a device plays the frames in real time, false when they
    // are captured. Called with AudioLock held; never allocates or blocks.
    virtual void mixInto(int32_t* mix, int count, bool live) = 0;
};

// The lock over all audio state shared by the threads that feed the output
// and the thread that plays it. Every hold is short.
std::mutex& AudioLock();

// Opens the output when it is not open (nothing while capturing). True when a
// device plays; false when none could be opened.
bool OpenAudioDevice();
// Closes the device and SDL's audio; sources stay attached.
void CloseAudioDevice();

// Adds or removes a source; each takes AudioLock.
void AttachAudioSource(AudioSource* source);
void DetachAudioSource(AudioSource* source);

// Capture mode: the device (if open) is closed and the output goes to a new
// WAV file at path from now on. False when the file cannot be written (the
// mode is then off).
bool StartAudioCapture(const std::string& path);
// Completes the WAV file and leaves capture mode; false when any write failed
// or no capture ran.
bool StopAudioCapture();

// With AudioLock held: true in capture mode.
bool CapturingAudio();
// With AudioLock held, in capture mode: mixes the next count frames of every
// source into the capture file.
void CaptureAudioFrames(int count);

}  // namespace kit
