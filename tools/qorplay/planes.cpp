#include "planes.h"

#include <algorithm>

#include "generators.h"

namespace qorplay {

namespace {

PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    if (GetFilmProp(film, prop, &address) != 0) return nullptr;
    auto* plane = reinterpret_cast<PixelBuffer*>(address);
    return plane && plane->bits ? plane : nullptr;
}

// Copies `image` into `plane` row by row, clipped to both; `put` writes one
// pixel's bytes.
template <typename Put>
void Copy(const Image& image, PixelBuffer& plane, Put put) {
    const int32_t w = std::min(image.width, plane.width), h = std::min(image.height, plane.height);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = plane.bits + static_cast<size_t>(y) * plane.stride;
        for (int32_t x = 0; x < w; ++x)
            put(row + static_cast<size_t>(x) * plane.bytesPerPixel, image.At(x, y));
    }
}

}  // namespace

uint8_t Grey(const uint8_t* p) {
    return static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8);
}

void LoadSource(Player& p, const Statement& st) {
    const auto film = static_cast<int32_t>(p.Eval(st.args[0].expr));
    // A PNG is shared by every statement that uses it: written from, never copied.
    const Source& source = *st.details->source;
    const Image generated = source.png ? Image{} : Generate(source);
    const Image& image = source.png ? *source.png : generated;
    const int32_t size[2] = {image.width, image.height};
    const bool mask = st.op == Op::Mask;
    p.Trace(st, std::to_string(image.width) + " x " + std::to_string(image.height));
    if (mask) {
        SetFilmProp(film, FILMPROP_MASK_SIZE, size);
    } else {
        // A Film without a frame yet takes the picture's size; a sprite sheet
        // keeps its cell-sized frame.
        // Reads are immediate but writes may still be queued: apply them first.
        ExeQueue();
        int32_t frame[2] = {0, 0};
        GetFilmProp(film, FILMPROP_SIZE, frame);
        SetFilmProp(film, FILMPROP_IMAGE_SIZE, size);
        if (frame[0] == 0 && frame[1] == 0) SetFilmProp(film, FILMPROP_SIZE, size);
    }
    // The resize must have happened before its planes are asked for. The
    // worker is parked between frames on the manual clock, so the planes can
    // be written from here.
    ExeQueue();
    if (mask) {
        PixelBuffer* plane = Plane(film, FILMPROP_MASK);
        if (!plane || plane->bytesPerPixel != 1) return p.Warn(st, "the Film has no mask plane to write");
        Copy(image, *plane, [](uint8_t* dst, const uint8_t* src) { *dst = Grey(src); });
    } else {
        PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
        if (!pixels || pixels->bytesPerPixel != 3)
            return p.Warn(st, "the Film has no picture to write (not an image Film?)");
        Copy(image, *pixels, [](uint8_t* dst, const uint8_t* src) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        });
        if (PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA); alpha && alpha->bytesPerPixel == 1)
            Copy(image, *alpha, [](uint8_t* dst, const uint8_t* src) { *dst = src[3]; });
    }
    CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
}

}  // namespace qorplay
