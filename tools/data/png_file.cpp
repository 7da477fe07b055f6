// WritePng through libpng.
#include "tools/data/png_file.h"

#include <png.h>

#include <cstdio>

bool WritePng(const std::string& path, const RgbaImage& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // When either libpng struct cannot be made, or when libpng later jumps back here after a write
    // error, both structs are freed and the file is closed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "%s: cannot write the PNG\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    // Eight bits a channel in RGBA matches RgbaImage's four bytes a pixel, so each row is width *
    // 4 bytes read straight from pixels.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The fclose result counts, so a failure to flush the last bytes still fails the write.
    return std::fclose(f) == 0;
}
