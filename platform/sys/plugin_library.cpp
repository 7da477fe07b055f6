#include "platform/sys/plugin_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// dlopen reports its failure as text only: the file that cannot be opened
// gives its own error number, a file that opens but is no loadable library
// (wrong format, missing dependency, unresolved symbol) gives ENOEXEC.
int loadError(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    return ENOEXEC;
}

}  // namespace

PluginModule LoadPluginLibrary(const char* path, int& errorCode) {
    PluginModule module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) errorCode = loadError(path);
    return module;
}

void* FindPluginSymbol(PluginModule module, const char* name) {
    return module ? dlsym(module, name) : nullptr;
}

void FreePluginLibrary(PluginModule module) {
    if (module) dlclose(module);
}
