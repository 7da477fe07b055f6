// What every host slot holding a plug-in instance shares: the sample rate and
// block size the host reports, and the one time-info record that every
// audioMasterGetTime answer rewrites and points at.
#pragma once

#include <cstdint>

#include "platform/vst2/vst2.h"

struct HostSharedRecord {
    uint64_t sampleRate;  // Hz; 44,100 once the program entry has set it
    uint64_t blockSize;   // frames; 1,024
    VstTimeInfo timeInfo;
};

extern HostSharedRecord gHostShared;
