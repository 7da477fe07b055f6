// The music driver's real-time heart. Every 10 ms the audio timer calls
// AudioTimerProc on its own thread: it advances every playing song, has each
// FM channel's plug-in instance render one tick with its MIDI, renders the
// sampled voices, mixes the 19 mixer channels into the master and appends
// one tick of 16-bit stereo frames to the streamed sound player.
#pragma once

#include "music/host/channel_index.h"
#include "music/host/host_slot.h"

constexpr int TICK_FRAMES = kTickFrames;  // frames per timer call
constexpr int TIMER_PERIOD_MS = 10;
constexpr int SAMPLE_RATE = 44100;

// The kit's streamed sound player: 2 channels, 16 bits, 44,100 Hz.
extern int gSoundPlayer;
// The periodic timer's id, 0 while no timer runs.
extern int gAudioTimer;
// One tick of interleaved stereo frames (left, right) per mixer channel,
// cleared at the start of every call. Timer thread only.
extern float gChannelBuffers[kMixerChannelCount][TICK_FRAMES * 2];

// Makes and starts the sound player and empties every song's bank buffers.
// Always true. Main thread, after the plug-ins are set up and before the
// songs are compiled.
bool InitMusicSystem();

// One timer call. Audio timer thread (and offline renderers, which call it
// tick by tick).
void AudioTimerProc();
