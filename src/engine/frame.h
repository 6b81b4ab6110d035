#pragma once
// The worker's frame cycle and the handlers of its per-frame Commands.
#include <cstdint>

namespace qor {

int32_t ApplyRedraw();
int32_t RedrawDisplay(int32_t row);
int32_t RedrawFilmNow(int32_t filmId);
int32_t ApplyBlt();

}  // namespace qor
