#pragma once
// Composition: a Film's picture recomposed from its children, one dirty
// rectangle at a time.
#include <cstdint>

struct Film;

namespace qor {

// The default drawFunc of every Film: -1 when it did not need redrawing, else 0.
int32_t NormalRedraw(Film* film);
int32_t ResetCompose();
void PrepareCompose(Film* parent, Film* child);
void BlendCompose();

}  // namespace qor
