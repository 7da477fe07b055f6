// The program's start-up and shutdown around the main loop.
#pragma once

#include <cstdint>

// The plug-in every FM mixer channel plays through.
constexpr const char* kPluginPath = "./data/Quorbel.so";

// Opens the window (256 x 296 at scale 1, refusing a second instance), loads
// the plug-in into the instrument slot of FM channels 0 to 7, starts the
// music system, loads the assets and hands keys to the game. 0, or -1 when
// the kit cannot be initialised (then nothing else was done).
int StartUp(uint8_t keys[256]);

// Loads the plug-in at path into the instrument slot of each FM channel, at
// 44,100 Hz with blocks of 1,024 frames.
void LoadChannelPlugins(const char* path);

// After the main loop: kills the audio timer, frees every song's bank
// buffers, stops and deletes the sound player, ends the kit, and releases
// every plug-in by destroying the host slots.
void ShutDown();
