// Tinting a Film's picture toward a colour.
#include "film/film_method_rows.h"
#include "render/pixel_buffer.h"

namespace qor {

// value: weight in bits 24-31, then red, green, blue from the high byte down
// (not the COLORREF order). Each byte b becomes (b * w + k * (256 - w)) >> 8,
// so weight 0 paints the colour exactly and 255 keeps almost the picture.
int32_t Tint(Film& film, Film*, int32_t value) {
    PixelBuffer& pixels = film.image.pixels;
    if (!pixels.bits || pixels.bytesPerPixel != 3) return 0;
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t w = v >> 24;
    const uint32_t k[3] = {v & 0xFFu, (v >> 8) & 0xFFu, (v >> 16) & 0xFFu};  // blue, green, red
    for (int32_t y = 0; y < pixels.clipHeight; ++y) {
        uint8_t* p = PixelAddress(pixels, y, 0);
        for (int32_t x = 0; x < pixels.clipWidth; ++x, p += 3) {
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * w + k[c] * (256 - w)) >> 8);
        }
    }
    return 0;
}

}  // namespace qor
