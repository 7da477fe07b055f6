// Rendering a song's sampled voices into the mixer's channel buffers.
#pragma once

// Output frames per sample of a sample bank (147 / 52): bank samples play at
// 15,600 Hz.
constexpr double kBankPlaybackRatio = 2.826923076923077;

// Adds one tick of every active sampled voice of song slot slot to its mixer
// channel's buffer (gChannelBuffers) and advances it; a voice whose sample
// ends during the tick is no longer active. Audio timer thread, with
// gSequencerLock held.
void RenderPcmVoices(int slot);
