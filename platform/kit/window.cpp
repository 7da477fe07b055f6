// The kit's window over SDL: set-up, messages, key states, the client size, the
// menu strip and the picture presented at its scale.
#include "platform/kit/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kit/sound/audio_device.h"
#include "platform/kit/compositor.h"
#include "platform/kit/dik_keys.h"
#include "platform/kit/frame_pacer.h"
#include "platform/kit/menu_bar.h"
#include "platform/kit/picture.h"
#include "platform/kit/single_instance.h"
#include "platform/kit/sound/sound_effect.h"
#include "platform/kit/text.h"

namespace kit {
namespace {

// A streaming texture of one picture's size. It is remade only when the size changes and is
// otherwise updated in place each frame.
struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;

    // Makes the texture w x h (new when the size changed) and uploads picture.
    void Upload(SDL_Renderer* renderer, const Picture& picture) {
        if (!texture || width != picture.width || height != picture.height) {
            Destroy();
            // The pixel words as they are; alpha is not used on the window, so
            // the renderer may copy them as opaque pixels (its fastest path).
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                        picture.width, picture.height);
            if (!texture) return;
            width = picture.width;
            height = picture.height;
            // Nearest-neighbour scaling keeps pixels sharp when the picture is drawn at scale
            // times its size.
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        }
        // The row pitch is width * 4 because the picture's rows are packed 32-bit words.
        SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
    }
    // Resets the width and height as well, so the next Upload makes a new texture.
    void Destroy() {
        if (texture) SDL_DestroyTexture(texture);
        *this = Texture();
    }
};

// Everything the window needs between calls. It exists only between Init and End, as gWindow.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Texture frame, strip, panel;
    bool surfaceOnly = false;            // no accelerated renderer: drawn on the window surface
    Picture stripPicture, panelPicture;  // the menu as the surface path draws it
    std::vector<uint32_t> row;           // one scaled row of the picture
    // The menu revision and window width the strip and panel were last drawn for. A revision of -1
    // forces the first draw.
    int stripRevision = -1;
    int stripWidth = 0;
    // The client size as last set, not read back from the window.
    int clientWidth = 0;
    int clientHeight = 0;
    // One byte per key index from DikFromScancode, 1 while the key is held.
    uint8_t keys[kKeyCount] = {};
    FramePacer pacer;
};

// Null outside Init and End; each public call checks it first.
WindowState* gWindow = nullptr;

void HandleKey(const SDL_KeyboardEvent& key, bool down) {
    // An Escape press the menu takes (EscapeDown returns true) is not recorded as a key. Its
    // release still is, which sets that key to 0.
    if (down && key.keysym.scancode == SDL_SCANCODE_ESCAPE && menu::EscapeDown()) return;
    const int dik = DikFromScancode(key.keysym.scancode);
    // Scancodes with no key index (a negative result) are ignored.
    if (dik >= 0) gWindow->keys[dik] = down ? 1 : 0;
}

void DrawMenu(WindowState& w, int windowWidth) {
    // The strip and panel are redrawn only when the menu or the window width changed; otherwise
    // last time's pictures and textures are used again.
    if (w.stripRevision != menu::Revision() || w.stripWidth != windowWidth) {
        menu::DrawStrip(w.stripPicture, windowWidth);
        // With no drop-down to draw, the panel picture is emptied, so the surface path draws no
        // rows of it.
        if (!menu::DrawDropDown(w.panelPicture)) w.panelPicture = Picture();
        if (w.renderer) {
            w.strip.Upload(w.renderer, w.stripPicture);
            if (!w.panelPicture.pixels.empty()) w.panel.Upload(w.renderer, w.panelPicture);
        }
        w.stripRevision = menu::Revision();
        w.stripWidth = windowWidth;
    }
    // The surface path draws the strip and panel pictures itself in PresentOnSurface, so only the
    // renderer path copies textures here.
    if (!w.renderer) return;
    if (w.strip.texture) {
        const SDL_Rect at{0, 0, w.strip.width, w.strip.height};
        SDL_RenderCopy(w.renderer, w.strip.texture, nullptr, &at);
    }
    // The drop-down sits just below the strip, at kMenuBarHeight.
    if (menu::IsOpen() && w.panel.texture) {
        const SDL_Rect at{0, kMenuBarHeight, w.panel.width, w.panel.height};
        SDL_RenderCopy(w.renderer, w.panel.texture, nullptr, &at);
    }
}

// Copies count pixels (0xAARRGGBB words) to row y of surface from column x
// on, converted to the surface's format and clipped to it.
void PutRow(SDL_Surface* surface, int x, int y, const uint32_t* pixels, int count) {
    // Rows outside the surface, or starting right of it, are skipped, and a row running past the
    // right edge is cut. For example, 700 pixels at x 0 on a 640-wide surface copy 640.
    if (y < 0 || y >= surface->h || x >= surface->w) return;
    count = std::min(count, surface->w - x);
    if (count <= 0) return;
    auto* to = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch) +
               size_t(x) * surface->format->BytesPerPixel;
    // Both 32-bit formats use the picture's own word layout, with alpha not shown, so the row is
    // copied as it is. Other formats are converted.
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        std::memcpy(to, pixels, size_t(count) * 4);
    else
        SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_ARGB8888, pixels, count * 4, surface->format->format, to,
                          surface->pitch);
}

// Without an accelerated renderer the picture is scaled here, a row at a
// time, straight into the window surface: each scaled row is made once and
// copied scale times, far cheaper than a general stretch.
void PresentOnSurface(WindowState& w, const Picture* picture, int scale, int windowWidth) {
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) return;
    // The menu pictures are brought up to date first, because the strip and panel are drawn from
    // them further down.
    DrawMenu(w, windowWidth);
    const int scaledHeight = picture ? picture->height * scale : 0;
    // Only the area below the scaled picture is cleared here. The area right of it is covered by
    // the black tail of each row.
    const SDL_Rect below{0, kMenuBarHeight + scaledHeight, surface->w, std::max(0, surface->h - kMenuBarHeight - scaledHeight)};
    SDL_FillRect(surface, &below, SDL_MapRGB(surface->format, 0, 0, 0));
    // A surface that must be locked but cannot be is not drawn or shown this frame.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (picture) {
        // Each row: the picture's pixels scale times over, then black.
        w.row.assign(size_t(std::max(picture->width * scale, surface->w)), 0xFF000000u);
        for (int y = 0; y < picture->height; ++y) {
            const uint32_t* from = &picture->pixels[size_t(y) * size_t(picture->width)];
            for (int x = 0; x < picture->width; ++x)
                std::fill_n(w.row.begin() + ptrdiff_t(x) * scale, scale, from[x]);
            const int top = kMenuBarHeight + y * scale;
            // Once a row would start below the surface, the rest of the picture is skipped.
            if (top >= surface->h) break;
            for (int k = 0; k < scale; ++k) PutRow(surface, 0, top + k, w.row.data(), int(w.row.size()));
        }
    }
    // The strip and the open drop-down are written after the picture, so the drop-down covers the
    // picture where they overlap.
    for (int y = 0; y < w.stripPicture.height; ++y)
        PutRow(surface, 0, y, &w.stripPicture.pixels[size_t(y) * size_t(w.stripPicture.width)], w.stripPicture.width);
    if (menu::IsOpen())
        for (int y = 0; y < w.panelPicture.height; ++y)
            PutRow(surface, 0, kMenuBarHeight + y, &w.panelPicture.pixels[size_t(y) * size_t(w.panelPicture.width)],
                   w.panelPicture.width);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Nothing written to the surface is visible until this update.
    SDL_UpdateWindowSurface(w.window);
}

}  // namespace

int Init(const WindowSettings& settings) {
    // Only one window: a second Init fails without touching the first.
    if (gWindow) return -1;
    // An empty instanceName skips the single-instance claim. Each later failure releases the claim
    // again.
    if (!settings.instanceName.empty() && !ClaimSingleInstance(settings.instanceName)) {
        std::fprintf(stderr, "%s is already running\n", settings.instanceName.c_str());
        return -1;
    }
    // Nearest scaling and no vsync; each present is paced by FramePacer in PresentScaled instead.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "No display to open a window on (%s)\n", SDL_GetError());
        ReleaseSingleInstance();
        return -1;
    }
    // With no display SDL falls back on drawing off-screen, which nobody
    // would see: that counts as no display unless it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The offscreen driver counts as a display only when SDL_VIDEODRIVER names that driver itself.
    if (driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strcmp(asked, driver) == 0)) {
        std::fprintf(stderr, "No display to open a window on (set DISPLAY or WAYLAND_DISPLAY)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ReleaseSingleInstance();
        return -1;
    }
    auto state = new WindowState();
    state->clientWidth = settings.clientWidth;
    state->clientHeight = settings.clientHeight;
    // A display index beyond those present falls back to display 0.
    const int display = settings.display < SDL_GetNumVideoDisplays() ? settings.display : 0;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // The window is kMenuBarHeight taller than the client area, which sits under the menu strip.
    // For example, a 640x480 client gives a 640 x (480 + kMenuBarHeight) window.
    state->window = SDL_CreateWindow(settings.title.c_str(), int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                                     int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), settings.clientWidth,
                                     settings.clientHeight + kMenuBarHeight, flags);
    if (state->window) {
        // The default renderer is tried first, then a software one.
        state->renderer = SDL_CreateRenderer(state->window, -1, 0);
        if (!state->renderer) state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    // A software renderer is dropped in favour of drawing straight on the window surface, where
    // PresentOnSurface scales rows itself. When even the surface cannot be had, Init fails below.
    if (state->renderer && SDL_GetRendererInfo(state->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        SDL_DestroyRenderer(state->renderer);
        state->renderer = nullptr;
        if (SDL_GetWindowSurface(state->window)) state->surfaceOnly = true;
    }
    if (!state->renderer && !state->surfaceOnly) {
        std::fprintf(stderr, "The window could not be opened (%s)\n", SDL_GetError());
        if (state->window) SDL_DestroyWindow(state->window);
        delete state;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ReleaseSingleInstance();
        return -1;
    }
    if (settings.icon && settings.iconSize > 0) {
        // The surface wraps settings.icon without copying it: iconSize x iconSize ARGB words,
        // iconSize * 4 bytes a row.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(settings.icon), settings.iconSize, settings.iconSize, 32, settings.iconSize * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (icon) {
            SDL_SetWindowIcon(state->window, icon);
            SDL_FreeSurface(icon);
        }
    }
    // gWindow is set only on success, so after a failed Init every other call does nothing.
    gWindow = state;
    return 0;
}

void End() {
    if (!gWindow) return;
    // The textures go before the renderer that made them, and the renderer before the window.
    gWindow->frame.Destroy();
    gWindow->strip.Destroy();
    gWindow->panel.Destroy();
    if (gWindow->renderer) SDL_DestroyRenderer(gWindow->renderer);
    SDL_DestroyWindow(gWindow->window);
    delete gWindow;
    gWindow = nullptr;
    // After the window come the kit's other resources: the menu, pictures, font and sound effects,
    // then the audio output, then SDL's video and the instance claim.
    menu::Reset();
    DeleteAllPictures();
    ReleaseFont();
    ReleaseSoundEffects();
    CloseAudioDevice();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ReleaseSingleInstance();
}

// Drains every pending event in one call, updating key states and the menu as events come. Returns
// -1 once a quit arrived or with no window, and 0 otherwise.
int ProcessMessages() {
    if (!gWindow) return -1;
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key, event.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            // Losing focus releases every key, so no key stays held when focus returns, and it
            // closes the menu.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                std::memset(gWindow->keys, 0, sizeof gWindow->keys);
                menu::Close();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) menu::MouseDown(event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) menu::MouseUp(event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            menu::MouseMove(event.motion.x, event.motion.y);
            break;
        default:
            break;
        }
    }
    return quit ? -1 : 0;
}

int GetKeyStates(uint8_t keys[256]) {
    if (!gWindow) return -1;
    // Copies kKeyCount entries into keys.
    std::memcpy(keys, gWindow->keys, kKeyCount);
    return 0;
}

// The size is stored as given, and the window is made kMenuBarHeight taller for the strip.
void SetClientSize(int width, int height) {
    if (!gWindow) return;
    gWindow->clientWidth = width;
    gWindow->clientHeight = height;
    SDL_SetWindowSize(gWindow->window, width, height + kMenuBarHeight);
}

void ClientSize(int& width, int& height) {
    // 0 by 0 without a window.
    width = gWindow ? gWindow->clientWidth : 0;
    height = gWindow ? gWindow->clientHeight : 0;
}

// Draws the picture of handle at scale times its size under the menu strip, with black filling the
// rest, then waits on the pacer. A missing picture gives a black client area with the menu.
void PresentScaled(int handle, int scale) {
    if (!gWindow) return;
    WindowState& w = *gWindow;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(w.window, &windowWidth, &windowHeight);
    const Picture* picture = FindPicture(handle);
    // Without a renderer, the surface path does the whole frame, menu included.
    if (w.surfaceOnly) {
        PresentOnSurface(w, picture, scale, windowWidth);
        w.pacer.Wait();
        return;
    }
    // This black is used by the fill rectangles and by RenderClear below.
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    if (picture) w.frame.Upload(w.renderer, *picture);
    if (picture && w.frame.texture) {
        // The picture, and black around it (right of it and below it).
        const SDL_Rect at{0, kMenuBarHeight, picture->width * scale, picture->height * scale};
        SDL_RenderCopy(w.renderer, w.frame.texture, nullptr, &at);
        // For example, a 320x240 picture at scale 2 in an 800-wide window covers 640x480 at y
        // kMenuBarHeight. right then covers x 640 to 800 for those 480 rows, and below covers
        // everything under them.
        const SDL_Rect right{at.w, kMenuBarHeight, std::max(0, windowWidth - at.w), at.h};
        const SDL_Rect below{0, kMenuBarHeight + at.h, windowWidth, std::max(0, windowHeight - kMenuBarHeight - at.h)};
        SDL_RenderFillRect(w.renderer, &right);
        SDL_RenderFillRect(w.renderer, &below);
    } else {
        SDL_RenderClear(w.renderer);
    }
    // The menu is drawn after the picture so it lies over it.
    DrawMenu(w, windowWidth);
    SDL_RenderPresent(w.renderer);
    // The pacer waits after every present, on both paths.
    w.pacer.Wait();
}

}  // namespace kit
