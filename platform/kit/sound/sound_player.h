// Role: the kit's streamed sound player. The music driver makes one player of
// 2 channels, 16 bits and 44,100 Hz, starts it and appends one stereo frame at
// a time from its timer thread; the audio output (audio_device.h) plays the
// frames in order.
//
// The frames wait in a queue of fixed size (stream_queue.h): when the output
// drains more slowly than frames come, the oldest are dropped, so the delay
// between an append and its sound never grows; the output starts (and, after
// running dry, restarts) a stream only once a few timer calls of frames
// wait, so that a late call is bridged. Handles are 1 or more; -1 is a
// failure, 0 is never a handle.
#pragma once

namespace kit {

// A new stopped player; -1 unless channels is 2, bits 16 and rate 44,100 (the
// only format the output plays). Opens the audio output if it is not open.
int MakeStreamPlayer(int channels, int bits, int rate);
// Plays the frames appended from now on, in order. 0, or -1 for no player.
int StartStream(int handle);
// Queues one frame (values limited to 16 bits) of a started player; a
// stopped player drops it. Any thread. 0, or -1 for no player.
int AppendFrame(int handle, int left, int right);
// Stops playing and drops the frames waiting. 0, or -1 for no player.
int StopStream(int handle);
// Stops and deletes the player; the handle is never valid again. 0, or -1
// for no player.
int DeleteStream(int handle);

}  // namespace kit
