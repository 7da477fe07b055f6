// The host callback every plug-in entry receives: the game's answers to the
// calls a plug-in makes to its host. Any thread.
#pragma once

#include "platform/vst2/vst2.h"

VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                       void* ptr, float opt);
