// Plug-in libraries over dlopen, dlsym and dlclose, each file checked first as
// a whole shared object for this machine.
#include "platform/sys/plugin_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

// This program's own ELF header, placed by the linker: a library it can load
// has the same class, byte order and machine.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace {

// Reads exactly n bytes at offset at; false on a short read or an error.
bool readAt(int fd, void* to, size_t n, uint64_t at) {
    auto* bytes = static_cast<unsigned char*>(to);
    while (n > 0) {
        const ssize_t got = pread(fd, bytes, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        n -= static_cast<size_t>(got);
        at += static_cast<uint64_t>(got);
    }
    return true;
}

// Whether bytes from offset on lie inside a file of fileSize bytes.
bool inside(uint64_t offset, uint64_t bytes, uint64_t fileSize) {
    return bytes <= fileSize && offset <= fileSize - bytes;
}

// Whether the open file is a whole ELF shared object this program can load:
// its header, its program headers, the file range of every loadable segment
// and its section headers all lie inside the file. The loader maps segments
// without looking at the file's length, so a partly copied library would
// fault on first touch, inside the loader, instead of failing to load.
bool isWholeSharedObject(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    ElfW(Ehdr) header;
    if (fileSize < sizeof header || !readAt(fd, &header, sizeof header, 0)) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
        header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] || header.e_ident[EI_VERSION] != EV_CURRENT ||
        header.e_type != ET_DYN || header.e_machine != __ehdr_start.e_machine)
        return false;

    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr)) ||
        !inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), fileSize))
        return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) return false;
    for (const ElfW(Phdr)& segment : segments)
        if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz, fileSize)) return false;

    if (header.e_shoff == 0) return true;  // no section headers
    return header.e_shentsize == sizeof(ElfW(Shdr)) &&
           inside(header.e_shoff, uint64_t{header.e_shnum} * sizeof(ElfW(Shdr)), fileSize);
}

}  // namespace

PluginModule LoadPluginLibrary(const char* path, int& errorCode) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorCode = errno;
        return nullptr;
    }
    const bool whole = isWholeSharedObject(fd);
    close(fd);
    PluginModule module = whole ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    // dlopen reports its failure as text only: a file that opens but is no
    // loadable library (wrong format, missing dependency, unresolved symbol)
    // gives ENOEXEC.
    if (!module) errorCode = ENOEXEC;
    return module;
}

void* FindPluginSymbol(PluginModule module, const char* name) {
    return module ? dlsym(module, name) : nullptr;
}

void FreePluginLibrary(PluginModule module) {
    if (module) dlclose(module);
}
