#pragma once
// A Surface is a colour plane whose memory is a DIB section held by its own
// memory device context, so presentation can copy it with one BitBlt. Its
// PixelBuffer is its first part: a Surface address is a PixelBuffer address.
// Every PixelBuffer operation reads and draws it, but only the functions here
// may change its memory (Release or Allocate on a live Surface would free
// memory that its DIB section owns).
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
// A new memory device context and a zero-filled DIB section. A size below 1,
// a pixel size other than 1, 3 or 4 bytes, or memory that cannot be had (or
// would exceed kMaxPlaneBytes) leaves the Surface with its device context but
// without memory: null bits, width, height, clip pair and stride 0.
void Create(Surface& surface, int32_t width, int32_t height, uint32_t bytesPerPixel);
void Create24(Surface& surface, int32_t width, int32_t height);
// Replaces the DIB section by one holding the inclusive corners. Refused
// (nothing changes) for an inverted rectangle, one that leaves the Surface,
// or when the new memory cannot be had.
void CropDib(Surface& surface, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DestroySurface(Surface& surface);

}  // namespace qor
