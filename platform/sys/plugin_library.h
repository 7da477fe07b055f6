// Role: the platform's module loading for plug-in libraries (load by path,
// look up an exported entry, release), over dlopen, dlsym and dlclose.
// Loading the same path again gives the same image with one more reference;
// each release drops one, and the image goes with the last.
#pragma once

using PluginModule = void*;

// Loads the library at path with every symbol bound at once. The file is
// checked first with plain reads: one that is no whole ELF shared object for
// this machine (cut short, another format or machine) never reaches the
// system's loader. On failure answers null and sets errorCode to the error
// number of opening the file (ENOENT for a missing one), or ENOEXEC when the
// file opens but does not load as a library.
PluginModule LoadPluginLibrary(const char* path, int& errorCode);

// The address of the exported symbol name, searched in the library and its
// dependencies only (never the program), or null.
void* FindPluginSymbol(PluginModule module, const char* name);

// Drops one reference to module; null is ignored.
void FreePluginLibrary(PluginModule module);
