// A mixer channel's four insert slots, run in series over one tick of audio.
#pragma once

// Runs kTickFrames interleaved stereo frames in place through the insert
// slots 1 to 4 of channel; empty inserts pass them through unchanged. Audio
// timer thread.
void ProcessChannelInserts(int channel, float* frames);
