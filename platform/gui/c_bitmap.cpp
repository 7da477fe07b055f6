// CBitmap: decoding a resource, drawing and reference counting.
#include "platform/gui/c_bitmap.h"

#include <png.h>

#include "platform/gui/c_draw_context.h"
#include "platform/gui/embedded_resources.h"

// The first resource with a matching id is used; no match, a bad header or a failed decode leaves
// the bitmap 0 by 0.
CBitmap::CBitmap(int resourceId) {
    for (const EmbeddedResource& r : embeddedResources()) {
        if (r.id != resourceId) continue;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, r.bytes, r.size)) return;
        // Asking for RGBA before finishing makes the decoder turn any PNG colour type into 4 bytes
        // a pixel, the layout pixelAt assumes.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            png_image_free(&image);
            return;
        }
        width = int(image.width);
        height = int(image.height);
        rgba = std::move(pixels);
        return;
    }
}

CBitmap::CBitmap(int width, int height, std::vector<uint8_t> pixels) {
    // The pixels are kept only if they are exactly width times height times 4 bytes; for example,
    // 3 by 2 needs 24, and any other size leaves the bitmap empty.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * height * 4) return;
    this->width = width;
    this->height = height;
    rgba = std::move(pixels);
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, CPoint src) const {
    if (context) context->drawBitmap(*this, dest, src);
}

void CBitmap::forget() {
    if (--references == 0) delete this;
}
