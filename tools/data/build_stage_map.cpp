// build_stage_map: turns a stage drawn as 64 lines of 64 characters into the
// game's stage map file: a 20-byte header, then the 64 x 64 tile bytes row by
// row from the top.
//
// Usage: build_stage_map LEGEND MAP OUT.fmf
//
// The legend has one character a line followed by its tile value (0 to 255);
// blank lines and lines starting with ';' are skipped. Every character of the
// map must be in the legend.
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMapSize = 64;
constexpr std::array<char, 20> kHeader = {'P', 'E', 'L', 'K', 'O', ' ', 'S', 'T', 'A', 'G', 'E', '\n'};

bool Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return false;
}

bool ReadLegend(const char* path, std::map<char, int>& legend) {
    std::ifstream in(path);
    if (!in) return Fail(std::string("cannot open ") + path);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream words(line.substr(1));
        int value = -1;
        words >> value;
        if (value < 0 || value > 255)
            return Fail(std::string(path) + ":" + std::to_string(lineNo) + ": a character and a tile value 0 to 255");
        legend[line[0]] = value;
    }
    return true;
}

bool ReadMap(const char* path, const std::map<char, int>& legend, std::vector<uint8_t>& tiles) {
    std::ifstream in(path);
    if (!in) return Fail(std::string("cannot open ") + path);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        const std::string where = std::string(path) + ":" + std::to_string(row + 1) + ": ";
        if (row == kMapSize) return Fail(where + "more than 64 rows");
        if (line.size() != kMapSize) return Fail(where + "a row has 64 characters");
        for (int col = 0; col < kMapSize; ++col) {
            auto it = legend.find(line[col]);
            if (it == legend.end()) return Fail(where + "'" + line[col] + "' is not in the legend");
            tiles.push_back(static_cast<uint8_t>(it->second));
        }
        ++row;
    }
    if (row != kMapSize) return Fail(std::string(path) + ": 64 rows expected");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: build_stage_map LEGEND MAP OUT.fmf\n");
        return 2;
    }
    std::map<char, int> legend;
    std::vector<uint8_t> tiles;
    if (!ReadLegend(argv[1], legend) || !ReadMap(argv[2], legend, tiles)) return 1;
    FILE* f = std::fopen(argv[3], "wb");
    if (!f) {
        std::perror(argv[3]);
        return 1;
    }
    const bool written = std::fwrite(kHeader.data(), 1, kHeader.size(), f) == kHeader.size() &&
                         std::fwrite(tiles.data(), 1, tiles.size(), f) == tiles.size();
    return (std::fclose(f) == 0 && written) ? 0 : 1;
}
