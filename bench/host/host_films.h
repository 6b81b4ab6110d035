#pragma once
// What the benchmark hosts do with Films through the exports, shared by the
// programs that drive whole scenes.
#include <cstdint>
#include <functional>

#include "qor/qor.h"

namespace qorbench {

int32_t SetInt(int32_t film, int32_t prop, int32_t value);
int32_t SetPair(int32_t film, int32_t prop, int32_t first, int32_t second);
int32_t Call(int32_t film, int32_t method);

// A Film of that type, size (and image size) and position under `parent`.
int32_t AddSizedFilm(uint32_t type, int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h);

// The plane whose address the Film hands out for FILMPROP_PIXELS or FILMPROP_ALPHA.
PixelBuffer* Plane(int32_t film, int32_t prop);

// Paints a Film's picture, and its alpha plane when it has one and `alpha`
// is given, through the plane addresses, then refreshes the Film.
void Paint(int32_t film, const std::function<uint8_t(int32_t x, int32_t y, int32_t channel)>& colour,
           const std::function<uint8_t(int32_t x, int32_t y)>& alpha);

}  // namespace qorbench
