// Bit-block copies between the pictures of device contexts.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/gdi.h"
#include "platform/gdi_registry.h"
#include "platform/row_copy.h"

namespace qor::platform {
namespace {

// Copies a rectangle of pixels between the pictures selected into two device contexts, or inverts
// one in place. Both public calls go through CopyBlock, which checks the operation, looks up the
// pictures, has ClipBlock trim the rectangle, and only then turns coordinates into addresses with
// At. A rectangle clipped away entirely counts as success; false means an unsupported operation,
// no selected picture or differing pixel depths.
struct Block {
    int64_t x, y, width, height, srcX, srcY;
};

// Cuts the block down to what lies inside both pictures (in 64 bits, so no
// host value can overflow); false when nothing is left.
bool ClipBlock(Block& b, const Picture& dst, const Picture* src) {
    // The source start moves with the destination, so the remaining pixels keep their places: x
    // -3, width 10, srcX 0 becomes x 0, width 7, srcX 3.
    if (b.x < 0) {
        b.srcX -= b.x;
        b.width += b.x;
        b.x = 0;
    }
    if (b.y < 0) {
        b.srcY -= b.y;
        b.height += b.y;
        b.y = 0;
    }
    if (src != nullptr) {
        // This only moves x to the right, so the left edge cut above stays valid.
        if (b.srcX < 0) {
            b.x -= b.srcX;
            b.width += b.srcX;
            b.srcX = 0;
        }
        if (b.srcY < 0) {
            b.y -= b.srcY;
            b.height += b.srcY;
            b.srcY = 0;
        }
        b.width = std::min<int64_t>(b.width, src->width - b.srcX);
        b.height = std::min<int64_t>(b.height, src->height - b.srcY);
    }
    // Comes last because the source cuts may have moved x and y. A width or height already
    // negative passes through min unchanged and is rejected below.
    b.width = std::min<int64_t>(b.width, dst.width - b.x);
    b.height = std::min<int64_t>(b.height, dst.height - b.y);
    return b.width > 0 && b.height > 0;
}

uint8_t* At(const Picture& p, int64_t x, int64_t y) { return p.bits + y * p.stride + x * (p.bitCount / 8); }

bool CopyBlock(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src, int32_t srcX,
               int32_t srcY, uint32_t rop, bool streaming) {
    if (rop != SRCCOPY && rop != DSTINVERT) return false;
    const std::shared_ptr<Picture> to = SelectedPicture(dst);
    if (to == nullptr) return false;
    Block b{x, y, width, height, srcX, srcY};

    // Inversion reads no source, so src is not looked up and may be any handle.
    if (rop == DSTINVERT) {
        if (!ClipBlock(b, *to, nullptr)) return true;
        const size_t rowBytes = static_cast<size_t>(b.width) * (to->bitCount / 8);
        for (int64_t r = 0; r < b.height; ++r) {
            uint8_t* row = At(*to, b.x, b.y + r);
            for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        }
        return true;
    }

    const std::shared_ptr<Picture> from = SelectedPicture(src);
    if (from == nullptr) return false;
    // A context holding only its stock bitmap has no pixels to give or take.
    if (to->bits == nullptr || from->bits == nullptr) return true;
    // Rows are copied as raw bytes, with no conversion between depths.
    if (from->bitCount != to->bitCount) return false;
    if (!ClipBlock(b, *to, from.get())) return true;
    const auto copy = streaming ? StreamRows : CopyRows;
    copy(At(*to, b.x, b.y), to->stride, At(*from, b.srcX, b.srcY), from->stride,
         static_cast<size_t>(b.width) * (to->bitCount / 8), b.height);
    return true;
}

}  // namespace

bool BitBlt(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src, int32_t srcX,
            int32_t srcY, uint32_t rop) {
    return CopyBlock(dst, x, y, width, height, src, srcX, srcY, rop, false);
}

bool StreamingBitBlt(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src,
                     int32_t srcX, int32_t srcY) {
    return CopyBlock(dst, x, y, width, height, src, srcX, srcY, SRCCOPY, true);
}

}  // namespace qor::platform
