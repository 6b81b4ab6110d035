#pragma once
// Which rows and weights the vector row blenders with byte weights take, and
// how the colour adjustment's steps are computed for a weight's range. The
// adjusting rows are built for each pair of ranges and one is picked per row
// (ScaleIndex, EveryScalePair).
#include <array>
#include <cstdint>
#include <utility>

#include "render/row_blend.h"

namespace qor {

// With 0 <= opacity <= 256 every weight k = (alpha * opacity) >> 8 is at
// most 255 and fits a byte.
inline bool ByteWeights(int32_t opacity) { return opacity >= 0 && opacity <= 256; }

// Whether a set's blocks take a row: byte weights, at least `shortest`
// pixels, and no byte read that the row writes (writesAlpha: the
// destination alpha row too). Other rows go to the next narrower set.
inline bool BlocksTakeRow(const RowSpan& row, int32_t count, int32_t shortest, bool writesAlpha) {
    return ByteWeights(row.opacity) && count >= shortest && !RowReadsItsOutput(row, count, writesAlpha);
}

enum class Scale {
    kNone,    // 256: the step changes nothing
    kShift,   // 1, 2, 4 .. 128: x * 2^j >> 8 is a shift of x by 8 - j (128 is every Film's default)
    kNarrow,  // the product of a channel and the weight fits 16 bits
    kWide,    // it needs the high half of the product as well
};
constexpr int kScales = 4;

// The j of a weight 2^j below 256, or -1.
inline int PowerOfTwo(int32_t w) {
    for (int j = 0; j < 8; ++j)
        if (w == 1 << j) return j;
    return -1;
}

// Brightness 0..255 keeps x * b below 2^16; up to 65535 the product has 24 bits.
inline bool VectorBrightness(int32_t b) { return b >= 0 && b <= 65535; }
inline Scale BrightnessScale(int32_t b) {
    return b == 256             ? Scale::kNone
           : PowerOfTwo(b) >= 0 ? Scale::kShift
           : b < 256            ? Scale::kNarrow
                                : Scale::kWide;
}
// A channel lies at most 170 from the mean of three (255, 0, 0), so with
// |s| <= 192 the product (x - mean) * s fits 16 bits.
inline bool VectorSaturation(int32_t s) { return s >= INT16_MIN && s <= INT16_MAX; }
inline Scale SaturationScale(int32_t s) {
    return s == 256                ? Scale::kNone
           : PowerOfTwo(s) >= 0    ? Scale::kShift
           : s >= -192 && s <= 192 ? Scale::kNarrow
                                   : Scale::kWide;
}
inline bool VectorAdjust(int32_t b, int32_t s) { return VectorBrightness(b) && VectorSaturation(s); }

// Whether a set's blocks take a row of ColourAdjustRow: a change that the
// lanes' weights hold, at least `shortest` pixels, and rows apart.
inline bool AdjustCopyBlocksTakeRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t shortest,
                                    int32_t brightness, int32_t saturation) {
    return (brightness != 256 || saturation != 256) && VectorAdjust(brightness, saturation) &&
           count >= shortest && !ColourRowsOverlap(dst, src, count);
}

// Where the row for a pair of weights stands in a table of kScales * kScales
// rows built for every pair of scales.
inline int ScaleIndex(int32_t b, int32_t s) {
    return static_cast<int>(BrightnessScale(b)) * kScales + static_cast<int>(SaturationScale(s));
}

// A table in ScaleIndex order whose entry for the pair (b, s) is
// make.template operator()<b, s>().
template <typename Entry, typename Make>
constexpr std::array<Entry, kScales * kScales> EveryScalePair(Make make) {
    return [&]<int... i>(std::integer_sequence<int, i...>) {
        return std::array<Entry, sizeof...(i)>{
            make.template operator()<Scale(i / kScales), Scale(i % kScales)>()...};
    }
    (std::make_integer_sequence<int, kScales * kScales>());
}

}  // namespace qor
