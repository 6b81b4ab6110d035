#pragma once
// The AVX2 lanes of the row blenders, written once for 128-bit and 256-bit
// vectors: pixels of colour as three vectors of bytes, their weights, and
// their channels gathered for the colour adjustment (the mix and the
// adjustment itself: row_blend_lanes.h). Shared by the normal blenders and
// the blend modes; x86 only, for code built with the target attributes
// below, and private to the file that includes it.
//
// Layout: 16 pixels are 48 colour bytes in three 128-bit vectors, and their
// 16 alpha bytes line up with them through one shuffle per vector. A 256-bit
// vector holds two such halves side by side: its low half pixels 0..15 (the
// first 48 bytes), its high half pixels 16..31, so every shuffle stays inside
// its half, which is all AVX2 shuffles can do.
#include <immintrin.h>

#include <array>
#include <cstdint>

#define QOR_AVX2 __attribute__((target("avx2")))
// Helpers are always inlined, as the lanes are.
#define QOR_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

#define QOR_LANES_INLINE QOR_AVX2_INLINE
#include "render/row_blend_lanes.h"

namespace qor::avx2 {
namespace {

// Pixels per vector: one per alpha byte.
template <typename V>
constexpr int32_t kPixels = static_cast<int32_t>(sizeof(V));

// The shortest row the blocks take: one 128-bit block.
constexpr int32_t kShortest = kPixels<V128>;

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

// ---- Colour adjustment ----------------------------------------------------
//
// The three channels are gathered into vectors of their own (16-bit lanes),
// adjusted there, and scattered back.

template <typename V>
struct Adjuster {
    ChannelAdjuster<V> channels;
    V gather[3][3], scatter[3][3];

    QOR_AVX2_INLINE Adjuster(int32_t b, int32_t s) : channels(b, s) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            gather[v][c] = EveryHalf<V>(kGather[v][c]);
            scatter[v][c] = EveryHalf<V>(kScatter[v][c]);
        }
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
        channels.template Adjust<brighten, saturate>(lanes);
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

}  // namespace
}  // namespace qor::avx2
