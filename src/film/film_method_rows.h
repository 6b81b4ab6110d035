#pragma once
// The Film methods that need more than a few lines, each in its own file.
// Internal to the method handler.
#include <cstdint>

#include "film/film.h"

namespace qor {

// One method: the Film, the other Film for methods that name one (else
// null), and the argument. 0, or -1 for a refused call.
using FilmMethod = int32_t (*)(Film& film, Film* other, int32_t value);

// All children of the Film move under `other`, beneath its own children,
// keeping their order and rectangles; the areas they leave and take are
// marked, and `other` is marked whole. -1 and no
// change when `other` is the Film itself or below it.
int32_t MoveChildrenTo(Film& film, Film* other, int32_t value);

// Crops the picture and alpha of an alpha Film to the rows and columns
// holding content (never the bottom), keeping it in place via the origin.
int32_t Trim(Film& film, Film* other, int32_t value);

// Blends every pixel toward a colour: value = weight << 24 | 0xRRGGBB.
int32_t Tint(Film& film, Film* other, int32_t value);

}  // namespace qor
