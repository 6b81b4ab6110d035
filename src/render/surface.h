#pragma once
// A Surface is a colour plane whose memory is a DIB section held by its own
// memory device context, so presentation can copy it with one BitBlt. Its
// PixelBuffer is its first part: a Surface address is a PixelBuffer address.
#include <cstdint>

#include "platform/handle.h"
#include "render/pixel_buffer.h"

namespace qor {

struct Surface : PixelBuffer {
    platform::Handle memoryDc;
    platform::Handle dibSection;
    platform::Handle previousBitmap;
};

void ConstructSurface(Surface& surface);
void Create(Surface& surface, int32_t width, int32_t height, uint32_t bytesPerPixel);
void Create24(Surface& surface, int32_t width, int32_t height);
void CropDib(Surface& surface, int32_t left, int32_t top, int32_t right, int32_t bottom);  // inclusive corners
void DestroySurface(Surface& surface);

}  // namespace qor
