// ParamIndex: the index space of setParameter and getParameter. 0 to 96 are
// the automatable parameters, 97 is accepted and ignored, and 98 to 103 are
// commands that act only on the value 1.0.
#pragma once

#include <cstdint>

enum ParamIndex : int32_t {
    kParamIgnored = 97,
    kCmdSaveBank = 98,
    kCmdLoadBank = 99,
    kCmdRenameProgram = 100,
    kCmdPrevProgram = 101,
    kCmdNextProgram = 102,
    kCmdResetVoices = 103,
};
