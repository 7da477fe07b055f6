// Draws the editor's pictures and writes them, PNG-encoded, into a C++ source
// that the plug-in library compiles in, so the library alone is the whole
// plug-in. Each picture is also written as a PNG file for people to look at.
//
//   make_editor_art <glyphs.txt> <out.cpp> <png folder>
//
// Pictures: 100 panel, 101 knob face, 102 spare knob face, 103 switch,
// 104 glyph sheet, 105 step button, 106 to 108 captioned buttons. The output
// depends on nothing but the glyph file: no time stamps, no randomness.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// The panel's palette: light text on a dark panel.
constexpr Rgb kPanel{28, 32, 40};
constexpr Rgb kSection{36, 42, 54};
constexpr Rgb kSectionEdge{70, 80, 98};
constexpr Rgb kHint{120, 130, 150};
constexpr Rgb kGlyph{230, 230, 210};
constexpr Rgb kCaption{230, 230, 210};

using Glyph = std::array<std::string, 7>;

struct Picture {
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<uint8_t> rgba;  // always four bytes a pixel while drawing

    Picture(int w, int h, bool a) : width(w), height(h), alpha(a), rgba(size_t(w) * h * 4, 0) {}

    void set(int x, int y, Rgb c, int a = 255) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(c.r);
        p[1] = uint8_t(c.g);
        p[2] = uint8_t(c.b);
        p[3] = uint8_t(a);
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
    void frame(int x0, int y0, int x1, int y1, Rgb c) {
        for (int x = x0; x < x1; ++x) {
            set(x, y0, c);
            set(x, y1 - 1, c);
        }
        for (int y = y0; y < y1; ++y) {
            set(x0, y, c);
            set(x1 - 1, y, c);
        }
    }
};

std::map<char, Glyph> readGlyphs(const char* path) {
    std::ifstream in(path);
    std::map<char, Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() != 3 || line[0] != '=' || line[1] != ' ') continue;
        Glyph g;
        for (std::string& row : g)
            if (!std::getline(in, row) || row.size() != 5) throw std::runtime_error("bad glyph rows");
        glyphs[line[2]] = g;
    }
    for (int c = 33; c <= 126; ++c)
        if (!glyphs.count(char(c))) throw std::runtime_error("glyph missing: " + std::string(1, char(c)));
    return glyphs;
}

void drawGlyph(Picture& p, const Glyph& g, int x, int y, Rgb colour) {
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (g[row][col] == '#') p.set(x + 1 + col, y + row, colour);
}

void drawText(Picture& p, const std::map<char, Glyph>& font, int x, int y, const std::string& text,
              Rgb colour) {
    for (char c : text) {
        if (font.count(c)) drawGlyph(p, font.at(c), x, y, colour);
        x += 8;
    }
}

// 104: cell of code c at x = (c mod 16) * 8, y = (c div 16) * 8 + 8.
Picture glyphSheet(const std::map<char, Glyph>& font) {
    Picture p(128, 128, true);
    for (int c = 33; c <= 126; ++c) drawGlyph(p, font.at(char(c)), (c % 16) * 8, (c / 16) * 8 + 8, kGlyph);
    return p;
}

// 100: the panel, sections boxed; every word on it is drawn by the editor.
Picture panel(const std::map<char, Glyph>& font) {
    Picture p(472, 469, false);
    p.fill(0, 0, 472, 469, kPanel);
    const int sections[][2] = {{40, 214}, {218, 264}, {272, 318}, {326, 372}, {380, 426}, {430, 466}};
    for (const auto& s : sections) {
        p.fill(6, s[0], 466, s[1], kSection);
        p.frame(6, s[0], 466, s[1], kSectionEdge);
    }
    // The previous and next buttons share one picture; hints above tell them apart.
    drawText(p, font, 15, 436, "<", kHint);
    drawText(p, font, 34, 436, ">", kHint);
    return p;
}

// 101 and 102: a disc with a rim, soft at its edge, clear outside.
Picture knobFace() {
    Picture p(24, 24, true);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const double dx = x + 0.5 - 12.0, dy = y + 0.5 - 12.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double cover = std::clamp(11.5 - d + 0.5, 0.0, 1.0);
            if (cover <= 0.0) continue;
            // Lit from the top left.
            const double light = std::clamp(-(dx + dy) / 24.0, -0.5, 0.5);
            Rgb c = d > 9.5 ? Rgb{150, 156, 168} : Rgb{70, 77, 90};
            const int shade = int(light * 40.0);
            c = {std::clamp(c.r + shade, 0, 255), std::clamp(c.g + shade, 0, 255), std::clamp(c.b + shade, 0, 255)};
            p.set(x, y, c, int(std::lround(cover * 255.0)));
        }
    return p;
}

// A bevelled face: light top and left edges when raised, dark when pressed.
void bevel(Picture& p, int x0, int y0, int x1, int y1, Rgb face, bool pressed) {
    const Rgb light{std::min(face.r + 60, 255), std::min(face.g + 60, 255), std::min(face.b + 60, 255)};
    const Rgb dark{face.r / 2, face.g / 2, face.b / 2};
    p.fill(x0, y0, x1, y1, face);
    const Rgb top = pressed ? dark : light, bottom = pressed ? light : dark;
    for (int x = x0; x < x1; ++x) {
        p.set(x, y0, top);
        p.set(x, y1 - 1, bottom);
    }
    for (int y = y0; y < y1; ++y) {
        p.set(x0, y, top);
        p.set(x1 - 1, y, bottom);
    }
}

// 103: the switch, raised above and pressed below, with a lamp that lights.
Picture switchButton() {
    Picture p(24, 48, true);
    for (int frame = 0; frame < 2; ++frame) {
        const int y = frame * 24;
        const bool pressed = frame == 1;
        bevel(p, 2, y + 2, 22, y + 22, pressed ? Rgb{60, 66, 80} : Rgb{96, 104, 122}, pressed);
        const Rgb lamp = pressed ? Rgb{250, 200, 80} : Rgb{90, 70, 40};
        p.fill(9, y + 9, 15, y + 15, lamp);
    }
    return p;
}

// 105: the step buttons; both use it, so its mark is a neutral diamond.
Picture stepButton() {
    Picture p(15, 30, false);
    for (int frame = 0; frame < 2; ++frame) {
        const int y = frame * 15;
        const bool pressed = frame == 1;
        bevel(p, 0, y, 15, y + 15, pressed ? Rgb{60, 66, 80} : Rgb{96, 104, 122}, pressed);
        const int shift = pressed ? 1 : 0;
        for (int r = 0; r <= 3; ++r)
            for (int x = 7 - r; x <= 7 + r; ++x) {
                p.set(x + shift, y + 4 + r + shift, kCaption);
                p.set(x + shift, y + 10 - r + shift, kCaption);
            }
    }
    return p;
}

// 106 to 108: a 49 x 15 button with its caption, pressed frame shifted by one.
Picture captionButton(const std::map<char, Glyph>& font, const std::string& caption) {
    Picture p(49, 30, false);
    for (int frame = 0; frame < 2; ++frame) {
        const int y = frame * 15;
        const bool pressed = frame == 1;
        bevel(p, 0, y, 49, y + 15, pressed ? Rgb{60, 66, 80} : Rgb{96, 104, 122}, pressed);
        const int shift = pressed ? 1 : 0;
        const int x = (49 - 8 * int(caption.size())) / 2;
        drawText(p, font, x + shift, y + 4 + shift, caption, kCaption);
    }
    return p;
}

std::vector<uint8_t> encode(const Picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.width);
    image.height = png_uint_32(p.height);
    image.format = p.alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        pixels.insert(pixels.end(), p.rgba.begin() + long(i), p.rgba.begin() + long(i) + (p.alpha ? 4 : 3));
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    bytes.resize(size);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_editor_art <glyphs.txt> <out.cpp> <png folder>\n");
        return 2;
    }
    try {
        const auto font = readGlyphs(argv[1]);
        const std::vector<std::pair<int, Picture>> pictures = {
            {100, panel(font)},
            {101, knobFace()},
            {102, knobFace()},
            {103, switchButton()},
            {104, glyphSheet(font)},
            {105, stepButton()},
            {106, captionButton(font, "NAME")},
            {107, captionButton(font, "SAVE")},
            {108, captionButton(font, "LOAD")},
        };
        std::ostringstream src;
        src << "// Generated by tools/make_editor_art from assets/editor; do not edit.\n"
            << "#include \"platform/gui/embedded_resources.h\"\n\nnamespace {\n";
        for (const auto& [id, picture] : pictures) {
            const auto bytes = encode(picture);
            std::ofstream(std::string(argv[3]) + "/" + std::to_string(id) + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            src << "const unsigned char kPng" << id << "[] = {";
            for (size_t i = 0; i < bytes.size(); ++i) src << (i % 20 ? "" : "\n") << int(bytes[i]) << ',';
            src << "\n};\n";
        }
        src << "const EmbeddedResource kResources[] = {\n";
        for (const auto& [id, picture] : pictures) src << "    {" << id << ", kPng" << id << ", sizeof kPng" << id << "},\n";
        src << "};\n}  // namespace\n\n"
            << "std::span<const EmbeddedResource> embeddedResources() { return kResources; }\n";
        std::ofstream out(argv[2]);
        out << src.str();
        return out ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_editor_art: %s\n", e.what());
        return 1;
    }
}
