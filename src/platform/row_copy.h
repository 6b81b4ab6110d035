#pragma once
// Block copies of pixel rows, shared by the bit-block copy and the planes.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

// As CopyRows, with stores that go past the caches: for a large copy whose
// destination is not read back soon, so that the copy neither reads the lines
// it overwrites nor pushes out what is read next. Areas that overlap are
// copied by CopyRows.
inline void StreamRows(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride,
                       size_t rowBytes, int64_t rows) {
    if (rows <= 0 || rowBytes == 0) return;
    const auto span = [rowBytes, rows](const uint8_t* p, ptrdiff_t stride) {
        const uint8_t* last = p + (rows - 1) * stride;
        return std::pair{std::min(p, last), std::max(p, last) + rowBytes};
    };
    const auto [dstFirst, dstEnd] = span(dst, dstStride);
    const auto [srcFirst, srcEnd] = span(src, srcStride);
    if (dstFirst < srcEnd && srcFirst < dstEnd) {
        CopyRows(dst, dstStride, src, srcStride, rowBytes, rows);
        return;
    }
    constexpr size_t kStep = 4 * sizeof(__m128i);
    for (int64_t r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
        // The part before the first 16-byte boundary of the row and the
        // part after the last whole step are stored as usual.
        const size_t head = std::min(rowBytes, (16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15);
        std::memcpy(dst, src, head);
        size_t i = head;
        for (; i + kStep <= rowBytes; i += kStep) {
            const auto* from = reinterpret_cast<const __m128i*>(src + i);
            auto* to = reinterpret_cast<__m128i*>(dst + i);
            const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
            const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
            _mm_stream_si128(to, a);
            _mm_stream_si128(to + 1, b);
            _mm_stream_si128(to + 2, c);
            _mm_stream_si128(to + 3, d);
        }
        std::memcpy(dst + i, src + i, rowBytes - i);
    }
    _mm_sfence();  // streamed stores are ordered only by a fence: before anyone reads them
}

}  // namespace qor::platform
