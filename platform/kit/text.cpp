// The kit's text: the font found and opened, each text rendered once into a mask
// and drawn in one colour.
#include "platform/kit/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/kit/picture.h"

namespace kit {
namespace {

// State shared by every text call. The font file is searched for once, and each size is opened
// once and kept; a null result is kept too, so a failing size is not retried. Rendered masks are
// kept by (size, text).
struct FontState {
    bool searched = false;
    std::string file;                  // empty when no font was found
    std::map<int, TTF_Font*> bySize;   // opened sizes
    std::map<std::pair<int, std::string>, GlyphMask> rendered;
    int defaultSize = 16;
};

FontState gFonts;

// Rendered texts kept; the game shows a few dozen.
constexpr size_t kMaxRendered = 512;

// The font at size, opened on first use. The font search and TTF_Init are put off until the first
// size is needed.
TTF_Font* OpenFont(int size) {
    if (size < 1) return nullptr;
    auto it = gFonts.bySize.find(size);
    if (it != gFonts.bySize.end()) return it->second;
    if (!gFonts.searched) {
        gFonts.searched = true;
        gFonts.file = FindJapaneseFont();
    }
    if (gFonts.file.empty()) return nullptr;
    // TTF is started on first need; ReleaseFont quits it.
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* font = TTF_OpenFont(gFonts.file.c_str(), size);
    // Hinting for monochrome output, matching the unsmoothed Solid rendering in RenderGlyphMask.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_MONO);
    gFonts.bySize.emplace(size, font);
    return font;
}

}  // namespace

// Asks fontconfig for a regular sans-serif face for the Japanese language. The config and patterns
// are made and destroyed within this call, so nothing is kept between calls.
std::string FindJapaneseFont() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // The substitutions fill in the defaults a pattern needs before matching.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        FcCharSet* charset = nullptr;
        // The best match may still lack kana and kanji when no such font is
        // installed; then there is none.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, 0x30DA) && FcCharSetHasChar(charset, 0x5192))
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// Cached by (size, text): a second call with the same pair returns the same mask without
// rendering. Map entries do not move on insertion, so the pointer stays valid until the cache is
// cleared.
const GlyphMask* RenderGlyphMask(const std::string& text, int size) {
    if (text.empty()) return nullptr;
    const auto key = std::make_pair(size, text);
    auto it = gFonts.rendered.find(key);
    if (it != gFonts.rendered.end()) return &it->second;
    TTF_Font* font = OpenFont(size);
    if (!font) return nullptr;
    // Solid rendering gives an 8-bit palettized surface without smoothing.
    SDL_Surface* surface = TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    GlyphMask mask;
    mask.width = surface->w;
    mask.height = surface->h;
    mask.coverage.assign(size_t(mask.width) * size_t(mask.height), 0);
    // An 8-bit surface: index 0 is the background, anything else the glyphs.
    SDL_LockSurface(surface);
    for (int y = 0; y < mask.height; ++y) {
        // Rows are pitch bytes apart, which may be more than the width.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < mask.width; ++x) mask.coverage[size_t(y) * size_t(mask.width) + size_t(x)] = row[x] ? 255 : 0;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    // When 512 masks are kept, all of them are dropped rather than one. A pointer from an earlier
    // call is valid only until then, or until ReleaseFont.
    if (gFonts.rendered.size() >= kMaxRendered) gFonts.rendered.clear();
    return &gFonts.rendered.emplace(key, std::move(mask)).first->second;
}

// thickness is not used. A size below 1 leaves the default as it was.
void SetFont(int size, int /*thickness*/) {
    if (size >= 1) gFonts.defaultSize = size;
}

// Draws nothing without a draw target, for empty text, or without a font.
void DrawText(int x, int y, const std::string& text, uint32_t rgb) {
    Picture* target = FindPicture(DrawTarget());
    if (!target) return;
    if (const GlyphMask* mask = RenderGlyphMask(text, gFonts.defaultSize))
        ComposeMask(*target, x, y, mask->coverage.data(), mask->width, mask->width, mask->height, rgb, BlendAlpha());
}

// Closes every opened font and resets the state, so the next use searches for the font again. Then
// TTF is quit.
void ReleaseFont() {
    for (auto& [size, font] : gFonts.bySize)
        if (font) TTF_CloseFont(font);
    gFonts = FontState();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace kit
