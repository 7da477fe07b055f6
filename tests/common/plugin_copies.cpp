#include "tests/common/plugin_copies.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

std::string WriteCutPlugin(const std::string& folder, size_t length) {
    std::ifstream in(QUORBEL_SO_PATH, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(std::min(bytes.size(), length));
    const std::string path = folder + "/cut-" + std::to_string(length) + ".so";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}
