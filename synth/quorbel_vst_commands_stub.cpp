// Stand-ins for the bank commands until the program bank lands.
#include "synth/quorbel_vst.h"

void QuorbelVST::saveBankCommand() {}

void QuorbelVST::loadBankCommand() {}

void QuorbelVST::renameCommand() {}
