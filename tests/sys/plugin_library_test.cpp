// Plug-in libraries: files that are no whole shared object for this machine
// refused before they are loaded.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/plugin_library.h"
#include "tests/common/plugin_copies.h"

namespace fs = std::filesystem;

namespace {

// The plug-in's drawing libraries keep what their start-up allocated until
// the process ends; held from start to end, the library is never unloaded
// with that memory counted as lost.
void* const kPluginHeld = dlopen(QUORBEL_SO_PATH, RTLD_NOW | RTLD_LOCAL);

using Bytes = std::vector<char>;

// Reads the whole built plug-in into memory. Each damaged case starts from its own fresh copy, so
// one alteration never carries into the next.
Bytes builtPlugin() {
    Bytes bytes(fs::file_size(QUORBEL_SO_PATH));
    std::ifstream(QUORBEL_SO_PATH, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Views the file's first bytes as a 64-bit ELF header and writes go straight into the bytes. It
// needs at least sizeof(Elf64_Ehdr) bytes, which the built plug-in has.
Elf64_Ehdr& header(Bytes& file) { return *reinterpret_cast<Elf64_Ehdr*>(file.data()); }

// The loadable segment that ends last in the file.
Elf64_Phdr& lastLoadSegment(Bytes& file) {
    Elf64_Phdr* last = nullptr;
    for (int i = 0; i < header(file).e_phnum; ++i) {
        auto* segment = reinterpret_cast<Elf64_Phdr*>(file.data() + header(file).e_phoff) + i;
        // The greatest p_offset wins, so the segment kept is the one that starts last in the file.
        if (segment->p_type == PT_LOAD && (!last || segment->p_offset > last->p_offset)) last = segment;
    }
    return *last;
}

TEST(PluginLibraryTest, FilesThatAreNoWholeLibraryForThisMachineAreRefusedBeforeLoading) {
    ASSERT_NE(kPluginHeld, nullptr);
    const fs::path folder = fs::path(std::getenv("HOME")) / "libraries";
    fs::create_directories(folder);
    // Each entry changes one field of a good copy. The "past the end" entries place a table or
    // segment so that it ends exactly one byte beyond the file. For example, a 10000-byte file
    // with 7 program headers of 56 bytes gets e_phoff 10000 - 392 + 1 = 9609, so the table ends at
    // byte 10001.
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } altered[] = {
        {"another machine", [](Bytes& f) { header(f).e_machine = EM_S390; }},
        {"a program, not a library", [](Bytes& f) { header(f).e_type = ET_EXEC; }},
        {"32-bit class", [](Bytes& f) { header(f).e_ident[EI_CLASS] = ELFCLASS32; }},
        {"big-endian", [](Bytes& f) { header(f).e_ident[EI_DATA] = ELFDATA2MSB; }},
        {"program headers past the end",
         [](Bytes& f) { header(f).e_phoff = f.size() - header(f).e_phnum * sizeof(Elf64_Phdr) + 1; }},
        {"a loadable segment one byte past the end",
         [](Bytes& f) { lastLoadSegment(f).p_filesz = f.size() - lastLoadSegment(f).p_offset + 1; }},
        {"section headers one byte past the end",
         [](Bytes& f) { header(f).e_shoff = f.size() - header(f).e_shnum * sizeof(Elf64_Shdr) + 1; }},
    };
    std::vector<std::pair<std::string, std::string>> cases;  // name, path
    // Each cut length gives one truncated copy, written into the folder, whose path WriteCutPlugin
    // returns.
    for (size_t length : kPluginCutLengths)
        cases.push_back({"cut to " + std::to_string(length) + " bytes", WriteCutPlugin(folder.string(), length)});
    // A text file under a .so name, so refusal cannot rest on the file name.
    std::ofstream(folder / "text.so") << "not a library\n";
    cases.push_back({"a text file", (folder / "text.so").string()});
    for (const auto& a : altered) {
        Bytes file = builtPlugin();
        a.damage(file);
        const fs::path path = folder / (std::string(a.name) + ".so");
        std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
        cases.push_back({a.name, path.string()});
    }

    // Every bad file must give a null module and ENOEXEC, the error for a file of the wrong
    // executable format.
    for (const auto& [name, path] : cases) {
        int error = 0;
        EXPECT_EQ(LoadPluginLibrary(path.c_str(), error), nullptr) << name;
        EXPECT_EQ(error, ENOEXEC) << name;
    }
    // The unaltered plug-in must still load. Its section headers end exactly at the last byte, one
    // byte short of the refused case above.
    int error = 0;
    const PluginModule whole = LoadPluginLibrary(QUORBEL_SO_PATH, error);
    ASSERT_NE(whole, nullptr) << "the whole plug-in, its section headers ending at its last byte";
    EXPECT_NE(FindPluginSymbol(whole, "VSTPluginMain"), nullptr);
    FreePluginLibrary(whole);
    // The module is freed before the folder is removed.
    fs::remove_all(folder);
}

}  // namespace
