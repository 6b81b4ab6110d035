/*
 * Builds, sizes, clears and resets the planes of a Film's image, keeping the recorded geometry in
 * step with the memory they got. ResizeImage and ResizeMask read the sizes already stored in the
 * image, so callers write those first, and InitFilmImage has to run before either.
 */
#include "film/invalidation.h"
#include "render/pixel_buffer.h"
#include "render/surface.h"

namespace qor {

namespace {

// A positive size that the plane did not get: the memory could not hold it.
bool Refused(const PixelBuffer& plane, int32_t width, int32_t height) {
    return width > 0 && height > 0 && plane.bits == nullptr;
}

}  // namespace

void ClearImagePlanes(Film* film) {
    Clear(film->image.pixels);
    Clear(film->image.alpha);
    Clear(film->image.mask);
}

void InitFilmImage(FilmImage& image) {
    ConstructSurface(image.pixels);
    Reset(image.alpha);
    Reset(image.mask);
    ResetFilmImage(image);
}

void ResetFilmImage(FilmImage& image) {
    image.pixelFormat = kPixelFormatDefault;
    image.originX = 0;
    image.originY = 0;
    image.imageWidth = 0;
    image.imageHeight = 0;
    image.maskOriginX = 0;
    image.maskOriginY = 0;
    image.maskWidth = 0;
    image.maskHeight = 0;
    image.imageRect = {0, 0, 0, 0};
    Create24(image.pixels, 0, 0);
    // These links point into this very image, so a plain copy of a FilmImage would still refer to
    // the original's planes.
    image.sourcePixels = &image.pixels;
    image.sourceAlpha = &image.alpha;
    image.sourceMask = &image.mask;
}

void ResizeImage(FilmImage& image, int32_t withAlpha) {
    const int32_t width = image.imageWidth;
    const int32_t height = image.imageHeight;
    Create24(image.pixels, width, height);
    // Without withAlpha the alpha plane keeps its former size, which may then differ from that of
    // the pixels.
    if (withAlpha) Allocate(image.alpha, width, height, 1);
    if (Refused(image.pixels, width, height) || (withAlpha && Refused(image.alpha, width, height))) {
        // All or nothing: no picture without its alpha plane, and the size
        // reads back as what the planes really hold.
        Create24(image.pixels, 0, 0);
        if (withAlpha) Release(image.alpha);
        image.imageWidth = 0;
        image.imageHeight = 0;
    }
    // Runs after a refusal too, so imageRect becomes empty along with the size.
    ResetImageRect(image);
}

void ResizeMask(FilmImage& image) {
    Allocate(image.mask, image.maskWidth, image.maskHeight, 1);
    if (Refused(image.mask, image.maskWidth, image.maskHeight)) {
        image.maskWidth = 0;
        image.maskHeight = 0;
    }
}

void ResetImageRect(FilmImage& image) { image.imageRect = {0, 0, image.imageWidth, image.imageHeight}; }

// With the origin at (10, 5), {0, 0, 20, 20} becomes {10, 5, 30, 25}.
void FilmToImageRect(const FilmImage& image, Rect& r) { ShiftRect(r, image.originX, image.originY); }

}  // namespace qor
