// ReadPng through libpng.
#include "platform/kit/png_picture.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <vector>

namespace kit {
namespace {

static_assert(std::endian::native == std::endian::little, "B, G, R, A bytes read as one 0xAARRGGBB word");

// The back buffer's side: nothing larger can be shown, so a larger picture
// is refused as unreadable, from its header, before anything is allocated.
constexpr png_uint_32 kMaxSide = 2048;

// Errors end the read through the jump buffer, warnings are dropped; neither
// prints anything.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool ReadPng(const std::string& path, Picture& picture) {
    picture = Picture();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        std::fclose(file);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        picture = Picture();
        return false;
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_init_io(png, file);
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);

    const png_byte colorType = png_get_color_type(png, info);
    png_set_expand(png);  // palettes, small greys and transparency chunks to 8-bit channels with alpha
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
    picture.width = int(width);
    picture.height = int(height);
    picture.hasAlpha = true;
    picture.pixels.assign(size_t(width) * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() + size_t(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

}  // namespace kit
