// Rendering a song offline: the whole music driver (eight plug-in instances,
// the sequencer, the sampled voices and the mixer) run tick by tick as the
// audio timer would run it, without a timer or a sound device, into a WAV
// file of the master output.
#pragma once

#include <string>

// Loads the plug-in at pluginPath into the instrument slots of the eight FM
// channels, compiles the song file at songPath into song slot 0, plays it and
// writes seconds of the output (16-bit stereo at 44,100 Hz, 100 timer calls
// a second, each on a clock exactly 10 ms on) to a WAV file at outPath. The
// instances are closed afterwards. Main thread, while no audio timer runs.
// "" on success, else what failed.
std::string RenderSongOffline(const std::string& songPath, const std::string& pluginPath,
                              const std::string& outPath, double seconds);
