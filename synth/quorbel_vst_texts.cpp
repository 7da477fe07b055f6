// Stand-in parameter texts until the full tables land.
#include "synth/quorbel_vst.h"

void QuorbelVST::getParameterLabel(VstInt32, char* label) { *label = 0; }

void QuorbelVST::getParameterDisplay(VstInt32, char* text) { *text = 0; }

void QuorbelVST::getParameterName(VstInt32, char* text) { *text = 0; }
