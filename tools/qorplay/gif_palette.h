// A frame reduced to 256 colours for GIF: exact when it has no more,
// otherwise a median cut of its colours.
#pragma once

#include <cstdint>

namespace qorplay {

// Reads 24-bit pixels stored blue, green, red; writes one palette index per
// pixel and the palette as 0xAARRGGBB (opaque), unused entries black.
void ReduceToPalette(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* indices,
                     int32_t indexStride, uint32_t palette[256]);

}  // namespace qorplay
