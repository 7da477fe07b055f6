// Loading everything the game needs once the kit and the plug-ins are up:
// the nine songs into their slots, the sound effects, the audio timer, then
// the menu, pictures and maps (screen_assets.h).
#pragma once

// Main thread, once, after InitMusicSystem. Starts the audio timer unless it
// already runs.
void LoadAssets();
