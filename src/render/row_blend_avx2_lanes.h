#pragma once
// The AVX2 lanes of the row blenders, written once for 128-bit and 256-bit
// vectors on the operations of vector_lanes.h: pixels of colour as three
// vectors of bytes, their weights, the exact mix and the colour adjustment.
// Shared by the normal blenders and the blend modes; x86 only, for code
// built with the target attributes below.
//
// Layout: 16 pixels are 48 colour bytes in three 128-bit vectors, and their
// 16 alpha bytes line up with them through one shuffle per vector. A 256-bit
// vector holds two such halves side by side: its low half pixels 0..15 (the
// first 48 bytes), its high half pixels 16..31, so every shuffle stays inside
// its half, which is all AVX2 shuffles can do.
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "render/vector_lanes.h"

#define QOR_AVX2 __attribute__((target("avx2")))
// Helpers are always inlined, as the lanes are.
#define QOR_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
// The loops over a pixel block's three vectors (or channels) must be
// unrolled, or the vectors go through memory.
#define QOR_EACH_OF_3 _Pragma("GCC unroll 3")

namespace qor::avx2 {

// Pixels per vector: one per alpha byte.
template <typename V>
constexpr int32_t kPixels = static_cast<int32_t>(sizeof(V));

// ---- Shuffle tables --------------------------------------------------------

using Mask16 = std::array<uint8_t, 16>;
constexpr uint8_t kNone = 0x80;  // a shuffle index that yields 0

// For colour vector v (bytes 16v..16v+15 of a half's 48), the index of each
// byte's pixel, that is of its alpha byte.
constexpr Mask16 SpreadMask(int v) {
    Mask16 m{};
    for (int b = 0; b < 16; ++b) m[b] = static_cast<uint8_t>((16 * v + b) / 3);
    return m;
}
// Channel c of the half's 16 pixels, the bytes that colour vector v holds.
constexpr Mask16 GatherMask(int v, int c) {
    Mask16 m{};
    for (int n = 0; n < 16; ++n) {
        const int at = 3 * n + c;
        m[n] = at / 16 == v ? static_cast<uint8_t>(at % 16) : kNone;
    }
    return m;
}
// Colour vector v's bytes that come from channel c's 16 pixels.
constexpr Mask16 ScatterMask(int v, int c) {
    Mask16 m{};
    for (int b = 0; b < 16; ++b) {
        const int at = 16 * v + b;
        m[b] = at % 3 == c ? static_cast<uint8_t>(at / 3) : kNone;
    }
    return m;
}

constexpr std::array<Mask16, 3> kSpread{SpreadMask(0), SpreadMask(1), SpreadMask(2)};
constexpr std::array<std::array<Mask16, 3>, 3> kGather{
    {{GatherMask(0, 0), GatherMask(0, 1), GatherMask(0, 2)},
     {GatherMask(1, 0), GatherMask(1, 1), GatherMask(1, 2)},
     {GatherMask(2, 0), GatherMask(2, 1), GatherMask(2, 2)}}};
constexpr std::array<std::array<Mask16, 3>, 3> kScatter{
    {{ScatterMask(0, 0), ScatterMask(0, 1), ScatterMask(0, 2)},
     {ScatterMask(1, 0), ScatterMask(1, 1), ScatterMask(1, 2)},
     {ScatterMask(2, 0), ScatterMask(2, 1), ScatterMask(2, 2)}}};

// A table in every half of the vector.
template <typename V>
QOR_AVX2_INLINE V EveryHalf(const Mask16& m);
template <>
QOR_AVX2_INLINE V128 EveryHalf(const Mask16& m) {
    return LoadBytes<V128>(m.data());
}
template <>
QOR_AVX2_INLINE V256 EveryHalf(const Mask16& m) {
    return _mm256_broadcastsi128_si256(LoadBytes<V128>(m.data()));
}

// ---- Pixels of colour ------------------------------------------------------

template <typename V>
struct Colour {
    V v[3];
};

// Half h of vector v is bytes 48h + 16v of the block.
QOR_AVX2_INLINE Colour<V128> LoadColour(const uint8_t* p, V128) {
    return {{LoadBytes<V128>(p), LoadBytes<V128>(p + 16), LoadBytes<V128>(p + 32)}};
}
// The 96 bytes as three whole vectors, then their halves exchanged into place.
QOR_AVX2_INLINE Colour<V256> LoadColour(const uint8_t* p, V256) {
    const V256 a = LoadBytes<V256>(p), b = LoadBytes<V256>(p + 32), c = LoadBytes<V256>(p + 64);
    return {{_mm256_permute2x128_si256(a, b, 0x30), _mm256_permute2x128_si256(a, c, 0x21),
             _mm256_permute2x128_si256(b, c, 0x30)}};
}
template <typename V>
QOR_AVX2_INLINE Colour<V> LoadColour(const uint8_t* p) {
    return LoadColour(p, V{});
}

QOR_AVX2_INLINE void StoreColour(uint8_t* p, const Colour<V128>& c) {
    QOR_EACH_OF_3
    for (int v = 0; v < 3; ++v) StoreBytes(p + 16 * v, c.v[v]);
}
QOR_AVX2_INLINE void StoreColour(uint8_t* p, const Colour<V256>& c) {
    StoreBytes(p, _mm256_permute2x128_si256(c.v[0], c.v[1], 0x20));
    StoreBytes(p + 32, _mm256_permute2x128_si256(c.v[2], c.v[0], 0x30));
    StoreBytes(p + 64, _mm256_permute2x128_si256(c.v[1], c.v[2], 0x31));
}

// A straight copy of a block's colour bytes.
template <typename V>
QOR_AVX2_INLINE void CopyColour(uint8_t* dst, const uint8_t* src) {
    QOR_EACH_OF_3
    for (int v = 0; v < 3; ++v) StoreBytes(dst + kPixels<V> * v, LoadBytes<V>(src + kPixels<V> * v));
}

// d + ((s - d) * k >> 8) for every byte, each with its own weight byte, on
// the even and the odd bytes of the 16-bit lanes apart, so that nothing is
// widened: the even byte's difference x times k is taken as the high half of
// x * 256k, whose low byte is (x * k >> 8) mod 256 for a negative x as well;
// the odd byte's is the low half of x * k, whose high byte is the same. The
// two bytes go back together and onto d as bytes.
template <typename V>
QOR_AVX2_INLINE V Mix(V d, V s, V k) {
    const V low = Splat16<V>(0x00FF);
    const V even = MulHighUnsigned16(Sub16(And(s, low), And(d, low)), ShiftLeft16<8>(k));
    const V odd = MulLow16(Sub16(ShiftRight16<8>(s), ShiftRight16<8>(d)), ShiftRight16<8>(k));
    return Add8(d, EvenOddBytes(even, odd));
}

// The mix at k = 255 for every byte: 256 d + (s - d) * 255 is 256 s - (s - d),
// whose bits 8..15 are s, less one where s > d. No weights, no products.
template <typename V>
QOR_AVX2_INLINE V MixAtFull(V d, V s) {
    return Sub8(s, MinUnsigned8(SubSaturatedUnsigned8(s, d), SplatBytes<V>(1)));
}

// What every blender needs for a row: the weights' factor and the spread
// shuffles, kept in registers.
template <typename V>
struct Weighting {
    int32_t opacity;
    V factor;  // opacity in 16-bit lanes
    V spread[3];

    QOR_AVX2_INLINE explicit Weighting(int32_t o) : opacity(o), factor(Splat16<V>(o)) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) spread[v] = EveryHalf<V>(kSpread[v]);
    }

    // k for a vector of pixels, as bytes.
    QOR_AVX2_INLINE V Weights(const uint8_t* alpha) const {
        const V a = LoadBytes<V>(alpha);
        if (opacity == 256) return a;
        // alpha * opacity <= 255 * 255 here: the product fits 16 bits.
        return Narrow(ShiftRight16<8>(MulLow16(WidenLow(a), factor)),
                      ShiftRight16<8>(MulLow16(WidenHigh(a), factor)));
    }

    // A per-pixel byte copied to each of its pixel's three colour bytes.
    QOR_AVX2_INLINE V Spread(V perPixel, int v) const { return Shuffle8(perPixel, spread[v]); }
};

inline bool ByteWeights(int32_t opacity) { return opacity >= 0 && opacity <= 256; }

// ---- Colour adjustment ----------------------------------------------------
//
// The three channels are gathered into vectors of their own (16-bit lanes),
// adjusted there, and scattered back. How each step is computed depends on
// the range of its weight, so the rows are built for every pair of ranges
// and one is picked per row.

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

// Where the row for a pair of weights stands in a table of kScales * kScales
// rows built for every pair of scales.
inline int ScaleIndex(int32_t b, int32_t s) {
    return static_cast<int>(BrightnessScale(b)) * kScales + static_cast<int>(SaturationScale(s));
}

template <typename V>
struct Adjuster {
    V brightness, saturation;               // in 16-bit lanes
    V128 brightnessShift, saturationShift;  // 8 - j for weights 2^j
    V gather[3][3], scatter[3][3];

    QOR_AVX2_INLINE Adjuster(int32_t b, int32_t s)
        : brightness(Splat16<V>(b)),
          saturation(Splat16<V>(s)),
          brightnessShift(_mm_cvtsi32_si128(8 - PowerOfTwo(b))),
          saturationShift(_mm_cvtsi32_si128(8 - PowerOfTwo(s))) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            gather[v][c] = EveryHalf<V>(kGather[v][c]);
            scatter[v][c] = EveryHalf<V>(kScatter[v][c]);
        }
    }

    // x * brightness >> 8, clamped to 255.
    template <Scale scale>
    QOR_AVX2_INLINE V Brighten(V x) const {
        if (scale == Scale::kShift) return ShiftRightBy16(x, brightnessShift);
        const V low = MulLow16(x, brightness);
        if (scale == Scale::kNarrow) return ShiftRight16<8>(low);
        // Bits 8..23 of the 24-bit product, then the unsigned minimum.
        const V q = Or(ShiftRight16<8>(low), ShiftLeft16<8>(MulHighUnsigned16(x, brightness)));
        return MinUnsigned16(q, Splat16<V>(255));
    }

    // mean + ((x - mean) * saturation >> 8), left unclamped in a signed lane
    // (saturating at the lane's limits, far beyond 0..255).
    template <Scale scale>
    QOR_AVX2_INLINE V Saturate(V x, V mean) const {
        const V d = Sub16(x, mean);
        if (scale == Scale::kShift) return Add16(mean, ShiftRightSignedBy16(d, saturationShift));
        const V low = MulLow16(d, saturation);
        const V q = scale == Scale::kNarrow
                        ? ShiftRightSigned16<8>(low)
                        : Or(ShiftRight16<8>(low), ShiftLeft16<8>(MulHighSigned16(d, saturation)));
        return AddSaturated16(mean, q);
    }

    // ColourAdjust of a block; narrowing back to bytes clamps to 0..255.
    template <Scale brighten, Scale saturate>
    QOR_AVX2_INLINE Colour<V> Adjust(const Colour<V>& in) const {
        V lanes[3][2];  // channel, then the low and high 8 pixels of each half
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            const V plane = Or(Or(Shuffle8(in.v[0], gather[0][c]), Shuffle8(in.v[1], gather[1][c])),
                               Shuffle8(in.v[2], gather[2][c]));
            lanes[c][0] = WidenLow(plane);
            lanes[c][1] = WidenHigh(plane);
        }
        if (brighten != Scale::kNone) {
            QOR_EACH_OF_3
            for (int c = 0; c < 3; ++c) {
                lanes[c][0] = Brighten<brighten>(lanes[c][0]);
                lanes[c][1] = Brighten<brighten>(lanes[c][1]);
            }
        }
        if (saturate != Scale::kNone) {
            const V third = Splat16<V>(0xAAAB);  // n / 3 = n * 0xAAAB >> 17
            QOR_EACH_OF_3
            for (int h = 0; h < 2; ++h) {
                const V sum = Add16(Add16(lanes[0][h], lanes[1][h]), lanes[2][h]);
                const V mean = ShiftRight16<1>(MulHighUnsigned16(sum, third));
                QOR_EACH_OF_3
                for (int c = 0; c < 3; ++c) lanes[c][h] = Saturate<saturate>(lanes[c][h], mean);
            }
        }
        V planes[3];
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) planes[c] = Narrow(lanes[c][0], lanes[c][1]);
        Colour<V> out;
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v)
            out.v[v] = Or(Or(Shuffle8(planes[0], scatter[v][0]), Shuffle8(planes[1], scatter[v][1])),
                          Shuffle8(planes[2], scatter[v][2]));
        return out;
    }
};

}  // namespace qor::avx2
