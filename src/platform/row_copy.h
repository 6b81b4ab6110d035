#pragma once
// Block copies of pixel rows, shared by the bit-block copy and the planes.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qor::platform {

// Copies `rows` rows of `rowBytes` bytes, one block per row. Source and
// destination may be overlapping areas of one picture: the rows are then
// walked from the far end, so every byte arrives as it was before the copy.
inline void CopyRows(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride,
                     size_t rowBytes, int64_t rows) {
    if (rows <= 0 || rowBytes == 0) return;
    if (dst > src) {
        dst += (rows - 1) * dstStride;
        src += (rows - 1) * srcStride;
        dstStride = -dstStride;
        srcStride = -srcStride;
    }
    for (int64_t r = 0; r < rows; ++r, dst += dstStride, src += srcStride) std::memmove(dst, src, rowBytes);
}

}  // namespace qor::platform
