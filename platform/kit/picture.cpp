// The pictures by handle, the draw target and the drawing calls.
#include "platform/kit/picture.h"

#include <map>

#include "platform/kit/png_picture.h"
#include "platform/kit/resolve_path.h"

namespace kit {
namespace {

// Pictures by handle. gNextHandle only ever grows, even after DeleteAllPictures, so a deleted
// handle is never reused and a stale handle finds nothing.
std::map<int, Picture> gPictures;
int gNextHandle = 1;
// -1 means no draw target; FindPicture(-1) finds nothing because handles start at 1.
int gTarget = -1;
int gBlend = kBlendOff;

int Keep(Picture&& picture) {
    const int handle = gNextHandle++;
    gPictures.emplace(handle, std::move(picture));
    return handle;
}

}  // namespace

int MakeScreen(int w, int h, bool alpha) {
    if (w < 1 || h < 1) return -1;
    Picture picture(w, h, alpha);
    FillPicture(picture, 0xFF000000u);
    return Keep(std::move(picture));
}

int LoadPicture(const std::string& path) {
    Picture picture;
    if (!ReadPng(ResolvePath(path), picture)) return -1;
    return Keep(std::move(picture));
}

void DeletePicture(int handle) {
    gPictures.erase(handle);
    // Dropping the deleted target makes later drawing a no-op instead of a lookup of a missing
    // picture.
    if (handle == gTarget) gTarget = -1;
}

void DeleteAllPictures() {
    gPictures.clear();
    gTarget = -1;
}

Picture* FindPicture(int handle) {
    auto it = gPictures.find(handle);
    return it == gPictures.end() ? nullptr : &it->second;
}

int SetDrawTarget(int handle) {
    if (!FindPicture(handle)) return -1;
    gTarget = handle;
    return 0;
}

int DrawTarget() { return gTarget; }

void ClearDrawTarget() {
    if (Picture* target = FindPicture(gTarget)) FillPicture(*target, 0xFF000000u);
}

void DrawPicture(int x, int y, int handle, bool transparent) {
    const Picture* source = FindPicture(handle);
    // The whole picture is the rectangle from (0, 0) at the source's full size.
    if (source) DrawPictureRect(x, y, 0, 0, source->width, source->height, handle, transparent);
}

void DrawPictureRect(int x, int y, int srcX, int srcY, int w, int h, int handle, bool transparent) {
    const Picture* source = FindPicture(handle);
    Picture* target = FindPicture(gTarget);
    // Nothing happens without both pictures, or when a picture would be drawn into itself.
    if (!source || !target || source == target) return;
    ComposeRect(*target, x, y, *source, srcX, srcY, w, h, transparent, gBlend);
}

void SetBlendAlpha(int alpha) { gBlend = alpha; }

int BlendAlpha() { return gBlend; }

}  // namespace kit
