// WriteCutPlugin: the built plug-in's first bytes written as a file of its own.
#include "tests/common/plugin_copies.h"

#include <fstream>
#include <vector>

std::string WriteCutPlugin(const std::string& folder, size_t length) {
    std::ifstream in(QUORBEL_SO_PATH, std::ios::binary);
    std::vector<char> bytes(length);
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<size_t>(in.gcount()));
    const std::string path = folder + "/cut-" + std::to_string(length) + ".so";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}
