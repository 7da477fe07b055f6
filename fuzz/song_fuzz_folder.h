// A folder of sample files for the song fuzzers, so that the sample-file
// directive of a fuzzed song finds something to load: "s.kvblist" (naming
// "k.wav"), "s.kvb" and "k.wav". Removed when the fuzzer exits.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string MakeSongFuzzFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "pelko-song-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    const std::string wave("RIFF\x2C\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0"
                           "data\x08\0\0\0\x00\x10\x00\x20\x00\x30\x00\x40",
                           52);
    write("k.wav", wave);
    write("s.kvblist", "KVBLIST\r\n4 c k.wav\r\n4 d k.wav\r\n");
    write("s.kvb", std::string("\x10KVBANK\0\0\x3C\0\0\0\x06\0\0\0\x02\xFF\xFF\x44\x7C", 22));
    static std::string removed;
    removed = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(removed, ec);
    });
    return folder;
}
