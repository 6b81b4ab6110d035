// Clipped copies between planes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/row_copy.h"
#include "render/pixel_buffer.h"

namespace qor {
namespace {

// Saturates instead of wrapping, so an extremely negative clipped size stays negative and still
// reads as empty.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Pixels of different sizes: each takes the first `n` bytes of its source pixel.
void CopyPixels(uint8_t* dst, uint32_t dstStep, const uint8_t* src, uint32_t srcStep, int32_t count) {
    // With a 1-byte source and a 3-byte destination only the first byte of each destination pixel
    // is written; the other two keep their values.
    const uint32_t n = std::min(dstStep, srcStep);
    if (n == 1) {
        for (int32_t i = 0; i < count; ++i, dst += dstStep, src += srcStep) *dst = *src;
    } else {
        for (int32_t i = 0; i < count; ++i, dst += dstStep, src += srcStep) std::memcpy(dst, src, n);
    }
}

}  // namespace

bool ClipBlit(const PixelBuffer& dst, int32_t& dstX, int32_t& dstY, int32_t& width, int32_t& height,
              int32_t& srcX, int32_t& srcY, int32_t srcClipWidth, int32_t srcClipHeight) {
    // 64 bits inside, so that no host value overflows; the results are exact
    // whenever something is left to copy.
    int64_t dx = dstX, dy = dstY, w = width, h = height, sx = srcX, sy = srcY;
    // Cutting off the left part moves the source start along with it: dstX -3, width 10, srcX 0
    // become 0, 7 and 3.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    // The far edges come after both starts are final and non-negative. A start beyond a limit
    // makes the size negative here, which the return value reports as nothing left.
    if (sx + w > srcClipWidth) w = srcClipWidth - sx;
    if (sy + h > srcClipHeight) h = srcClipHeight - sy;
    if (dx + w > UsableWidth(dst)) w = UsableWidth(dst) - dx;
    if (dy + h > UsableHeight(dst)) h = UsableHeight(dst) - dy;
    // Written back even when nothing is left, because MakeView judges emptiness by the resulting
    // width and height.
    dstX = ToInt32(dx);
    dstY = ToInt32(dy);
    width = ToInt32(w);
    height = ToInt32(h);
    srcX = ToInt32(sx);
    srcY = ToInt32(sy);
    return w < 1 || h < 1;
}

void Blit(PixelBuffer& dst, int32_t dstX, int32_t dstY, int32_t width, int32_t height, const PixelBuffer& src,
          int32_t srcX, int32_t srcY) {
    if (dst.bits == nullptr || src.bits == nullptr || dst.bytesPerPixel == 0 || src.bytesPerPixel == 0)
        return;
    // Must precede the PixelAddress calls, which do no range check of their own.
    if (ClipBlit(dst, dstX, dstY, width, height, srcX, srcY, UsableWidth(src), UsableHeight(src))) return;
    uint8_t* to = PixelAddress(dst, dstY, dstX);
    const uint8_t* from = PixelAddress(src, srcY, srcX);
    if (dst.bytesPerPixel == src.bytesPerPixel) {
        platform::CopyRows(to, dst.stride, from, src.stride, static_cast<size_t>(width) * dst.bytesPerPixel,
                           height);
        return;
    }
    // Each plane advances by its own stride, so bytes outside the rectangle are left untouched.
    for (int32_t r = 0; r < height; ++r, to += dst.stride, from += src.stride) {
        CopyPixels(to, dst.bytesPerPixel, from, src.bytesPerPixel, width);
    }
}

}  // namespace qor
