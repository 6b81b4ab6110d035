#pragma once
// The row blenders: one row of a child's colour and alpha mixed into a row of
// its parent, walked by pointer. Each takes the whole row and the pair's
// weights; composition calls one per row, never one per pixel.
//
// Per pixel the weight is k = (source alpha * opacity) >> 8 on the 32-bit
// product, and a byte d moves toward s as d + ((s - d) * k >> 8), arithmetic
// shifts throughout, low 8 bits stored. Nothing is clamped, so an opacity
// above 256 extrapolates. k = 0 leaves the pixel alone.
#include <cstddef>
#include <cstdint>

namespace qor {

// One row of a composition step. Colour rows hold 3 bytes a pixel (blue,
// green, red), alpha rows 1. dstAlpha is read and written only by the
// accumulating blender.
struct RowSpan {
    uint8_t* dst;
    uint8_t* dstAlpha;
    const uint8_t* src;
    const uint8_t* srcAlpha;
    int32_t opacity;
    int32_t brightness;  // 256 = unchanged; read by the colour-adjusting blender
    int32_t saturation;  // 256 = unchanged
};

using RowBlender = void (*)(const RowSpan& row, int32_t count);

// The kind of parent a row is blended into, which picks the blender: plain,
// colour-adjusting, or a transparent group that accumulates alpha.
enum class RowBlendKind : int32_t { kPlain, kAdjust, kAccumulate };
constexpr int kRowBlendKinds = 3;
using RowAdjuster = void (*)(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                             int32_t saturation);

struct Bgr {
    uint8_t b, g, r;
};

// Whether the n bytes at a and the m bytes at b share any byte. The rows may
// lie in unrelated planes, so the addresses are compared as numbers.
inline bool BytesOverlap(const void* a, size_t n, const void* b, size_t m) {
    const auto x = reinterpret_cast<uintptr_t>(a);
    const auto y = reinterpret_cast<uintptr_t>(b);
    return x < y + m && y < x + n;
}

// Whether rows read bytes that they write: a child that shows its own
// parent's picture has its source and destination in one plane. Vector
// blocks read a whole block before writing it, so such rows go to the
// reference routines, which read each pixel after writing the ones before it.
inline bool ColourRowsOverlap(const uint8_t* dst, const uint8_t* src, int32_t count) {
    const size_t bytes = 3 * static_cast<size_t>(count > 0 ? count : 0);
    return BytesOverlap(dst, bytes, src, bytes);
}
// writesAlpha: the destination alpha row is written too (the accumulating
// blender).
inline bool RowReadsItsOutput(const RowSpan& row, int32_t count, bool writesAlpha) {
    const size_t colour = 3 * static_cast<size_t>(count > 0 ? count : 0);
    const size_t alpha = static_cast<size_t>(count > 0 ? count : 0);
    if (ColourRowsOverlap(row.dst, row.src, count) || BytesOverlap(row.dst, colour, row.srcAlpha, alpha))
        return true;
    return writesAlpha && (BytesOverlap(row.dstAlpha, alpha, row.src, colour) ||
                           BytesOverlap(row.dstAlpha, alpha, row.srcAlpha, alpha));
}

// Pixels to pass over from a pixel whose weight is 0: that pixel, then the
// following ones while their alpha byte is 0, never the row's last pixel.
int32_t SkipRun(const uint8_t* alpha, int32_t remaining);

// x * w >> 8 on the wrapping 32-bit product, shifted arithmetically.
inline int32_t MulShift8(int32_t x, int32_t w) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(w)) >> 8;
}

// A pixel with brightness then saturation applied: each channel scaled by
// brightness / 256, then moved from the grey mean by saturation / 256, each
// step clamped to 0..255.
inline Bgr ColourAdjust(const uint8_t* pixel, int32_t brightness, int32_t saturation) {
    auto clamp = [](int32_t x) { return x < 0 ? 0 : x > 255 ? 255 : x; };
    // Three named channels rather than a small array: the compiler keeps
    // them in registers, where an array loop stalls on store forwarding.
    int32_t b = pixel[0], g = pixel[1], r = pixel[2];
    if (brightness != 256) {
        b = clamp(MulShift8(b, brightness));
        g = clamp(MulShift8(g, brightness));
        r = clamp(MulShift8(r, brightness));
    }
    if (saturation != 256) {
        const int32_t mean = (b + g + r) / 3;
        b = clamp(mean + MulShift8(b - mean, saturation));
        g = clamp(mean + MulShift8(g - mean, saturation));
        r = clamp(mean + MulShift8(r - mean, saturation));
    }
    return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
}

// dst = ColourAdjust of every src pixel (a colour-adjusting layer copied into
// its parent), left to right: where the rows overlap, a pixel reads what the
// pixels before it wrote.
void ColourAdjustRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness, int32_t saturation);

// The reference blenders; the formulas in their plainest form.
// Plain: k = 255 copies the source pixel exactly, else each byte is mixed.
void PlainRowBlend(const RowSpan& row, int32_t count);
// Adjusting: mixes ColourAdjust of the source; k = 256 (not 255) copies it.
void AdjustRowBlend(const RowSpan& row, int32_t count);
// Accumulating: onto destination alpha f = 0 the source is copied and f = k;
// otherwise the colour is mixed and f = f + ((255 - f) * k >> 8).
void AccumulateRowBlend(const RowSpan& row, int32_t count);

struct RowBlenderSet {
    RowBlender plain;
    RowBlender adjust;
    RowBlender accumulate;
    RowAdjuster adjustCopy;  // ColourAdjustRow
    const char* name;
};

// The reference set.
const RowBlenderSet& ScalarRowBlenders();
// The vector sets, each giving the same bytes as the reference set, or null
// where this build or this processor has none: SSE2 on every x86-64
// processor, AVX2 and AVX-512 (F, BW, VL and VBMI) where the processor has
// them (asked at run time).
const RowBlenderSet* Sse2RowBlenders();
const RowBlenderSet* Avx2RowBlenders();
const RowBlenderSet* Avx512RowBlenders();
// The vector set of the chosen instruction set (QOR_CPU caps it), or null
// when that is scalar.
const RowBlenderSet* VectorRowBlenders();
// The set composition uses: the vector one where there is one.
const RowBlenderSet& RowBlenders();

}  // namespace qor
