// The bank file's paths: the documents folder from XDG_DOCUMENTS_DIR or the home
// folder, and the folder the library was loaded from.
#include "synth/bank/bank_paths.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a quoted path that
// is absolute or starts with $HOME/. Empty when the file does not give one.
std::string configuredDocumentsFolder(const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home.empty() ? "" : home + "/.config";
    if (config.empty()) return "";
    std::ifstream dirs(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string found;
    for (std::string line; std::getline(dirs, line);) {
        if (line.rfind(key, 0) != 0) continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos) continue;
        found = line.substr(key.size(), end - key.size());
    }
    if (found.rfind("$HOME", 0) == 0) {
        const std::string rest = found.substr(5);
        if (home.empty() || (!rest.empty() && rest[0] != '/')) return "";
        return home + rest;
    }
    return !found.empty() && found[0] == '/' ? found : "";
}

std::string loadedFrom() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&libraryBankPath), &info) || !info.dli_fname) return "";
    const std::string name = info.dli_fname;
    if (!name.empty() && name[0] == '/') return name;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : "";
}

// Recorded while the library is loaded, before anything can change the
// working folder that a relative load path depends on.
const std::string gModuleFilePath = loadedFrom();

}  // namespace

std::string documentsFolder() {
    const std::string home = homeFolder();
    const std::string configured = configuredDocumentsFolder(home);
    return configured.empty() ? home : configured;
}

std::string documentsBankPath() {
    const std::string folder = documentsFolder();
    return folder.empty() ? "" : folder + "/" + kBankFileName;
}

const std::string& moduleFilePath() { return gModuleFilePath; }

std::string libraryBankPath() {
    if (gModuleFilePath.empty()) return "";
    return gModuleFilePath.substr(0, gModuleFilePath.rfind('/')) + "/" + kBankFileName;
}
