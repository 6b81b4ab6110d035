/*
 * Wraps the property and method exports in small helpers for building and painting Films.
 * AddSizedFilm sets sizes, position and parent through the setters, and Paint reaches the picture
 * through the addresses that Plane fetches, then refreshes the Film.
 */
#include "host/host_films.h"

namespace qorbench {

int32_t SetInt(int32_t film, int32_t prop, int32_t value) { return SetFilmProp(film, prop, &value); }

int32_t SetPair(int32_t film, int32_t prop, int32_t first, int32_t second) {
    const int32_t pair[2] = {first, second};
    return SetFilmProp(film, prop, pair);
}

int32_t Call(int32_t film, int32_t method) { return CallFilmMethod(film, method, nullptr); }

int32_t AddSizedFilm(uint32_t type, int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t film = AddFilm(type);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    SetPair(film, FILMPROP_POSITION, x, y);
    SetInt(film, FILMPROP_PARENT, parent);
    return film;
}

PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    // A getter that returns nonzero yields null, so callers must test the pointer.
    return GetFilmProp(film, prop, &address) == 0 ? reinterpret_cast<PixelBuffer*>(address) : nullptr;
}

void Paint(int32_t film, const std::function<uint8_t(int32_t, int32_t, int32_t)>& colour,
           const std::function<uint8_t(int32_t, int32_t)>& alpha) {
    // Without a picture plane the loop is skipped, and only the refresh remains. An empty alpha
    // function leaves the alpha plane alone.
    const PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    const PixelBuffer* alphaPlane = alpha ? Plane(film, FILMPROP_ALPHA) : nullptr;
    for (int32_t y = 0; pixels && pixels->bits && y < pixels->height; ++y) {
        for (int32_t x = 0; x < pixels->width; ++x) {
            // Three bytes a pixel, with rows a stride apart. The alpha plane is walked with the
            // picture's width and height, so it must be at least as large.
            uint8_t* px = pixels->bits + static_cast<size_t>(y) * pixels->stride + 3 * x;
            for (int32_t c = 0; c < 3; ++c) px[c] = colour(x, y, c);
            if (alphaPlane && alphaPlane->bits)
                alphaPlane->bits[static_cast<size_t>(y) * alphaPlane->stride + x] = alpha(x, y);
        }
    }
    Call(film, FILMMETHOD_REFRESH);
}

}  // namespace qorbench
