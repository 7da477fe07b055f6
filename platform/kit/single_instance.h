// Role: the kit's single-instance guard: an abstract UNIX socket named after
// the program, the user and the home folder (the place of the user's files
// the program keeps), held while the program runs. It leaves no file behind
// and goes with the process, however it ends.
#pragma once

#include <string>

namespace kit {

// Claims name for this user and home folder. False when another process
// holds it.
bool ClaimSingleInstance(const std::string& name);

// Gives the claim up; nothing when none is held.
void ReleaseSingleInstance();

}  // namespace kit
