// Never the real home: the plug-in fuzzers point HOME and XDG_CONFIG_HOME at
// a folder of their own, where the bank file goes. Removed when the fuzzer
// exits, after whatever the caller registered with atexit afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakeFuzzHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorbel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static std::string home;
    home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    });
    return home;
}
