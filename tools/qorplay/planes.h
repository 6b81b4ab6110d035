// Pictures into a Film's planes: `picture` fills its colour plane (and its
// alpha plane when it has one), `mask` its mask plane with the picture's
// grey levels. Both write through the PixelBuffers that FILMPROP_PIXELS,
// FILMPROP_ALPHA and FILMPROP_MASK hand out.
#pragma once

#include "player.h"

namespace qorplay {

void LoadSource(Player& player, const Statement& st);

// The grey level of a pixel, as a rule image means it.
uint8_t Grey(const uint8_t* rgba);

}  // namespace qorplay
