// Loading a plug-in library into a host slot and attaching its instance, as
// the program entry does for the instrument slot of each FM channel.
#pragma once

#include "music/host/host_slot.h"

// Closes what the slot holds, loads the library at path, makes an instance
// through its entry ("VSTPluginMain", else "main") with HostCallback and sets
// it up at 44,100 Hz. A library that cannot be loaded is reported on standard
// output; one without either entry, or whose entry makes no instance, leaves
// the slot silent without a message (the library stays with the slot until
// it is closed). An instance that reports no name is named after the file.
void LoadPlugin(HostSlot& slot, const char* path);
