// Trimming an alpha Film's picture to its visible content.
#include <algorithm>

#include "film/film_method_rows.h"
#include "film/invalidation.h"
#include "qor/qor.h"
#include "render/pixel_buffer.h"
#include "render/surface.h"

namespace qor {

namespace {

bool RowHasContent(const PixelBuffer& alpha, int32_t y, int32_t width) {
    const uint8_t* row = PixelAddress(alpha, y, 0);
    return std::any_of(row, row + width, [](uint8_t a) { return a != 0; });
}

bool ColumnHasContent(const PixelBuffer& alpha, int32_t x, int32_t top, int32_t height) {
    for (int32_t y = top; y < height; ++y) {
        if (*PixelAddress(alpha, y, x) != 0) return true;
    }
    return false;
}

}  // namespace

// The scan keeps to what both planes really hold, since the image size and
// the planes can disagree (FILMPROP_IMAGE_MASK_SIZE leaves the alpha plane).
// A plane with no set byte, or content one pixel wide or high (which the
// alpha crop cannot hold while the colour crop can), leaves the picture and
// the origin as they are, so the two planes never end at different sizes.
int32_t Trim(Film& film, Film*, int32_t) {
    FilmImage& image = film.image;
    PixelBuffer& alpha = image.alpha;
    // A Film showing another Film's picture keeps that picture, which the new
    // origin moves: it is recomposed where it was and where it is.
    const bool showsOther = image.sourcePixels != &image.pixels || image.sourceAlpha != &alpha;
    if (showsOther) InvalidateInParent(&film);
    if ((film.type & FILMTYPE_ALPHA) != 0 && image.pixels.bits && alpha.bits && alpha.bytesPerPixel == 1) {
        const int32_t width = std::min({image.imageWidth, image.pixels.width, alpha.width});
        const int32_t height = std::min({image.imageHeight, image.pixels.height, alpha.height});
        int32_t top = 0;
        while (top < height && !RowHasContent(alpha, top, width)) ++top;
        int32_t left = 0;
        while (left < width && !ColumnHasContent(alpha, left, top, height)) ++left;
        int32_t right = width - 1;
        while (right >= 0 && !ColumnHasContent(alpha, right, top, height)) --right;
        if (top < height - 1 && left < right) {
            CropDib(image.pixels, left, top, right, height - 1);
            Crop(alpha, left, top, right, height - 1);
            image.imageWidth = image.pixels.clipWidth;
            image.imageHeight = image.pixels.clipHeight;
            // What was image pixel (left, top) is now (0, 0), shown where it was.
            image.originX = wrap::Sub(image.originX, left);
            image.originY = wrap::Sub(image.originY, top);
        }
    }
    ResetImageRect(image);
    if (showsOther) {
        InvalidateInParent(&film);
        MarkDirty(&film);
    }
    return 0;
}

}  // namespace qor
