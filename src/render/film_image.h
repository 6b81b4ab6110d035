#pragma once
// A Film's planes and image geometry.
#include <cstdint>

#include "film/rect.h"
#include "render/surface.h"

namespace qor {

constexpr int32_t kPixelFormatDefault = 0x20000;

struct FilmImage {
    Surface pixels;            // the Film's own colour picture
    PixelBuffer alpha;         // sized with the image only for FILMTYPE_ALPHA Films
    int32_t originX;           // image column shown at film-local x is x + originX
    int32_t originY;
    int32_t imageWidth;        // requested size of pixels and alpha
    int32_t imageHeight;
    Rect imageRect;            // the part of the image that holds content
    Surface* sourcePixels;     // what composition shows: own pixels or another Film's
    PixelBuffer* sourceAlpha;  // linked with sourcePixels
    int32_t pixelFormat;
    PixelBuffer mask;          // rule image of the mask wipe
    int32_t maskOriginX;
    int32_t maskOriginY;
    int32_t maskWidth;
    int32_t maskHeight;
    PixelBuffer* sourceMask;
};

}  // namespace qor
