// The exported capture of a host device context into a plane.
#include <cstdint>

#include "platform/gdi.h"
#include "qor/qor.h"
#include "render/pixel_buffer.h"
#include "render/surface.h"

extern "C" QOR_API int32_t BitBltMask(PixelBuffer* dst, int32_t dstX, int32_t dstY, int32_t width,
                                      int32_t height, intptr_t srcDc, int32_t srcX,
                                      int32_t srcY) QOR_NOEXCEPT {
    using namespace qor;
    // The destination record is the host's; only a null address can be told apart.
    if (dst == nullptr || dst->bits == nullptr) return 0;
    // The pixels that can arrive are those of the width x height capture that
    // land inside dst after clipping; only that block is captured, so a large
    // capture size costs no more than the plane it lands in.
    int32_t x = dstX, y = dstY, w = width, h = height, sx = srcX, sy = srcY;
    if (ClipBlit(*dst, x, y, w, h, sx, sy, width, height)) return 0;

    Surface capture;
    ConstructSurface(capture);
    Create24(capture, w, h);
    // An unknown device context captures nothing, and the plane keeps its values.
    if (capture.bits != nullptr &&
        platform::BitBlt(capture.memoryDc, 0, 0, w, h, srcDc, sx, sy, platform::SRCCOPY)) {
        Blit(*dst, x, y, w, h, capture, 0, 0);
    }
    DestroySurface(capture);
    return 0;
}
