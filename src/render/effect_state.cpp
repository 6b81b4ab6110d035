// Plane access shared by the transition effects.
#include "render/effect_state.h"

#include <cstring>

#include "render/pixel_buffer.h"

namespace qor {

ColourRows ColourRowsOf(const PixelBuffer& plane) {
    // Widened before multiplying, since three times a width above 715,827,882 overflows int32_t. A
    // refused plane has zero size, so loops bounded by CommonHeight run no rows.
    if (plane.bits == nullptr || plane.bytesPerPixel != 3 || plane.width <= 0 || plane.height <= 0 ||
        plane.stride < static_cast<uint64_t>(plane.width) * 3) {
        return {};
    }
    return {plane.bits, plane.width, plane.height, plane.stride};
}

bool CopyPlane(PlaneCopy& copy, const PixelBuffer& plane) {
    copy = {};
    const ColourRows rows = ColourRowsOf(plane);
    if (rows.bits == nullptr) return true;
    const uint64_t bytes = static_cast<uint64_t>(rows.height) * rows.stride;
    if (bytes > kMaxPlaneBytes) return false;
    // The trailing parentheses zero the block, so the last row's uncopied padding is defined: 2
    // rows of 5 pixels at stride 16 take 32 bytes, of which 31 are copied.
    copy.bits.reset(new (std::nothrow) uint8_t[bytes]());
    if (copy.bits == nullptr) return false;
    // Up to the last row's last pixel: the padding after it need not exist.
    std::memcpy(copy.bits.get(), rows.bits, bytes - rows.stride + static_cast<size_t>(rows.width) * 3);
    copy.rows = rows;
    // The assignment above also took the source's pointer; without this the rows would still alias
    // the live plane.
    copy.rows.bits = copy.bits.get();
    return true;
}

void CopyRows(const ColourRows& dst, const ColourRows& src) {
    const int32_t width = CommonWidth({dst, src});
    const int32_t height = CommonHeight({dst, src});
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(dst.Row(y), src.Row(y), static_cast<size_t>(width) * 3);
    }
}

}  // namespace qor
