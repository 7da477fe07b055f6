// paint_picture: draws a picture from a script of palette entries, shapes and
// character-grid sprites, and writes it as an RGBA PNG.
//
// Usage: paint_picture SCRIPT OUT.png
//
// Script lines; blank lines and lines starting with '#' are skipped:
//   include FILE                 run another script first (palette, sprites, glyphs), relative to this one
//   size W H                     start a W x H picture, fully transparent
//   colour C RRGGBB[AA]          palette entry for the character C; '.' always leaves a pixel alone
//   fill C                       the whole picture
//   rect X Y W H C               filled rectangle
//   box X Y W H C                one-pixel outline of a rectangle
//   disc X Y R C                 filled circle centred on (X, Y)
//   gradient X Y W H C1 C2       vertical blend from C1 at the top to C2 at the bottom
//   sprite NAME                  a character grid, one row a line, up to a line "end"
//   stamp NAME X Y [S] [flip] [vflip]  a sprite scaled by S, mirrored left to right with "flip",
//                                top to bottom with "vflip"
//   tint NAME X Y S C            a sprite scaled by S with every set pixel in colour C
//   grid X Y [S]                 a grid drawn at once, up to a line "end"
//   text X Y S C WORDS...        the words in the glyphs named "glyph-<letter>", one pixel apart
#include "tools/data/png_file.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<uint8_t, 4>;
using Grid = std::vector<std::string>;

struct Painter {
    RgbaImage image;
    std::map<char, Rgba> palette;
    std::map<std::string, Grid> sprites;

    Rgba Colour(const std::string& name) const {
        if (name.size() != 1 || !palette.count(name[0]))
            throw std::runtime_error("unknown colour '" + name + "'");
        return palette.at(name[0]);
    }

    void Plot(int x, int y, const Rgba& c) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        for (int i = 0; i < 4; ++i) p[i] = c[i];
    }

    void Rect(int x, int y, int w, int h, const Rgba& c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Plot(i, j, c);
    }

    // Draws a grid; with `tint` every set character takes that colour instead.
    void DrawGrid(const Grid& grid, int x, int y, int scale, bool flip, bool vflip, const std::optional<Rgba>& tint) {
        const int height = static_cast<int>(grid.size());
        int width = 0;
        for (const auto& row : grid) width = std::max(width, static_cast<int>(row.size()));
        for (size_t r = 0; r < grid.size(); ++r) {
            for (size_t col = 0; col < grid[r].size(); ++col) {
                const char ch = grid[r][col];
                if (ch == '.') continue;
                const Rgba c = tint ? *tint : Colour(std::string(1, ch));
                const int gx = flip ? width - 1 - static_cast<int>(col) : static_cast<int>(col);
                const int gy = vflip ? height - 1 - static_cast<int>(r) : static_cast<int>(r);
                Rect(x + gx * scale, y + gy * scale, scale, scale, c);
            }
        }
    }

    const Grid& Sprite(const std::string& name) const {
        auto it = sprites.find(name);
        if (it == sprites.end()) throw std::runtime_error("unknown sprite '" + name + "'");
        return it->second;
    }
};

Rgba ParseHex(const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8) throw std::runtime_error("bad colour '" + hex + "'");
    Rgba c{0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) c[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return c;
}

Grid ReadGrid(std::istream& in, int& lineNo) {
    Grid grid;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line == "end") return grid;
        grid.push_back(line);
    }
    throw std::runtime_error("grid without \"end\"");
}

void RunScript(Painter& p, const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        try {
            std::istringstream words(line);
            std::string op;
            words >> op;
            auto num = [&] {
                int v;
                if (!(words >> v)) throw std::runtime_error("number expected");
                return v;
            };
            auto word = [&] {
                std::string w;
                if (!(words >> w)) throw std::runtime_error("word expected");
                return w;
            };
            if (op == "include") {
                RunScript(p, path.parent_path() / word());
            } else if (op == "size") {
                p.image.width = num();
                p.image.height = num();
                p.image.pixels.assign(static_cast<size_t>(p.image.width) * p.image.height * 4, 0);
            } else if (op == "colour") {
                const std::string name = word();
                if (name.size() != 1 || name == ".") throw std::runtime_error("colour names are one character, not '.'");
                p.palette[name[0]] = ParseHex(word());
            } else if (op == "fill") {
                p.Rect(0, 0, p.image.width, p.image.height, p.Colour(word()));
            } else if (op == "rect" || op == "box") {
                const int x = num(), y = num(), w = num(), h = num();
                const Rgba c = p.Colour(word());
                if (op == "rect") {
                    p.Rect(x, y, w, h, c);
                } else {
                    p.Rect(x, y, w, 1, c);
                    p.Rect(x, y + h - 1, w, 1, c);
                    p.Rect(x, y, 1, h, c);
                    p.Rect(x + w - 1, y, 1, h, c);
                }
            } else if (op == "disc") {
                const int cx = num(), cy = num(), r = num();
                const Rgba c = p.Colour(word());
                for (int y = -r; y <= r; ++y)
                    for (int x = -r; x <= r; ++x)
                        if (x * x + y * y <= r * r) p.Plot(cx + x, cy + y, c);
            } else if (op == "gradient") {
                const int x = num(), y = num(), w = num(), h = num();
                const Rgba top = p.Colour(word()), bottom = p.Colour(word());
                for (int j = 0; j < h; ++j) {
                    Rgba c;
                    for (int i = 0; i < 4; ++i)
                        c[i] = static_cast<uint8_t>((top[i] * (h - 1 - j) + bottom[i] * j) / std::max(h - 1, 1));
                    p.Rect(x, y + j, w, 1, c);
                }
            } else if (op == "sprite") {
                const std::string name = word();
                p.sprites[name] = ReadGrid(in, lineNo);
            } else if (op == "stamp") {
                const Grid& g = p.Sprite(word());
                const int x = num(), y = num();
                int scale = 1;
                std::string rest;
                bool flip = false, vflip = false;
                while (words >> rest) {
                    if (rest == "flip") flip = true;
                    else if (rest == "vflip") vflip = true;
                    else scale = std::stoi(rest);
                }
                p.DrawGrid(g, x, y, scale, flip, vflip, std::nullopt);
            } else if (op == "tint") {
                const Grid& g = p.Sprite(word());
                const int x = num(), y = num(), scale = num();
                p.DrawGrid(g, x, y, scale, false, false, p.Colour(word()));
            } else if (op == "grid") {
                const int x = num(), y = num();
                int scale = 1;
                words >> scale;
                p.DrawGrid(ReadGrid(in, lineNo), x, y, scale, false, false, std::nullopt);
            } else if (op == "text") {
                int x = num();
                const int y = num(), scale = num();
                const Rgba c = p.Colour(word());
                std::string text, w;
                while (words >> w) text += (text.empty() ? "" : " ") + w;
                for (char ch : text) {
                    if (ch == ' ') {
                        x += 4 * scale;
                        continue;
                    }
                    const Grid& g = p.Sprite(std::string("glyph-") + ch);
                    p.DrawGrid(g, x, y, scale, false, false, c);
                    x += (static_cast<int>(g.empty() ? 0 : g[0].size()) + 1) * scale;
                }
            } else {
                throw std::runtime_error("unknown command '" + op + "'");
            }
        } catch (const std::exception& e) {
            throw std::runtime_error(path.string() + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: paint_picture SCRIPT OUT.png\n");
        return 2;
    }
    Painter painter;
    try {
        RunScript(painter, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (painter.image.width <= 0 || painter.image.height <= 0) {
        std::fprintf(stderr, "%s: no \"size\" given\n", argv[1]);
        return 1;
    }
    return WritePng(argv[2], painter.image) ? 0 : 1;
}
