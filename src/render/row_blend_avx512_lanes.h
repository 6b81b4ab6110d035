#pragma once
// The AVX-512 lanes of the row blenders (F, BW, VL and VBMI): a block of 64
// pixels as its 64 alpha bytes and its 192 colour bytes in three vectors,
// the weights, the exact mix and the colour adjustment. x86 only, for code
// built with the target attributes below.
//
// The colour bytes stay interleaved (blue, green, red) in the mix: each
// pixel's weight is spread to its three bytes by one byte permutation per
// vector, and the mix works on the even and the odd bytes of the 16-bit lanes
// separately, so that no vector is unpacked or packed. Rows end in a block
// cut short by masks: its loads read only the row's bytes and its stores
// write only them.
#include <immintrin.h>

#include <array>
#include <cstdint>

#define QOR_AVX512_TARGET "avx2,avx512f,avx512bw,avx512vl,avx512vbmi"
#define QOR_AVX512 __attribute__((target(QOR_AVX512_TARGET)))
#define QOR_AVX512_INLINE __attribute__((target(QOR_AVX512_TARGET), always_inline)) inline

#define QOR_LANES_INLINE QOR_AVX512_INLINE
#include "render/row_blend_lanes.h"

namespace qor::avx512 {
namespace {

using V = V512;
using Mask = __mmask64;

constexpr int32_t kPixels = 64;                     // a block
constexpr int32_t kShortest = 0;                    // rows end in a block cut short: any row
constexpr Mask kAllBytes = ~Mask{0};                // a whole vector
constexpr Mask kEvenBytes = 0x5555555555555555ull;  // the low byte of every 16-bit lane

// ---- Tables ---------------------------------------------------------------

using Table = std::array<uint8_t, 64>;

// For colour vector v (bytes 64v..64v+63 of the block), each byte's pixel.
constexpr Table SpreadTable(int v) {
    Table t{};
    for (int b = 0; b < 64; ++b) t[b] = static_cast<uint8_t>((64 * v + b) / 3);
    return t;
}

// Channel c of pixels 32h..32h+31, one per 16-bit lane, as indices into
// colour vectors h and h + 1 taken as one table of 128 bytes (the high byte
// of each lane is zeroed by the mask kEvenBytes).
constexpr Table GatherTable(int h, int c) {
    Table t{};
    for (int j = 0; j < 32; ++j) t[2 * j] = static_cast<uint8_t>(3 * (32 * h + j) + c - 64 * h);
    return t;
}

// A channel's bytes after the two halves of its lanes are packed back to
// bytes: within each 128-bit quarter q, pixels 8q..8q+7 then 32+8q..32+8q+7.
constexpr int PackedAt(int pixel) {
    const int half = pixel / 32, j = pixel % 32;
    return 16 * (j / 8) + 8 * half + j % 8;
}
// Colour vector v's bytes from the packed blue and green planes taken as one
// table of 128 bytes (red bytes are filled by RedTable).
constexpr Table ScatterTable(int v) {
    Table t{};
    for (int b = 0; b < 64; ++b) {
        const int at = 64 * v + b, c = at % 3;
        t[b] = static_cast<uint8_t>(PackedAt(at / 3) + (c == 1 ? 64 : 0));
    }
    return t;
}
constexpr Table RedTable(int v) {
    Table t{};
    for (int b = 0; b < 64; ++b) t[b] = static_cast<uint8_t>(PackedAt((64 * v + b) / 3));
    return t;
}
constexpr Mask RedBytes(int v) {
    Mask m = 0;
    for (int b = 0; b < 64; ++b)
        if ((64 * v + b) % 3 == 2) m |= Mask{1} << b;
    return m;
}

QOR_AVX512_INLINE V LoadTable(const Table& t) { return _mm512_loadu_si512(t.data()); }

template <typename F>
constexpr std::array<Table, 3> EachVector(F table) {
    return {table(0), table(1), table(2)};
}
inline constexpr std::array<Table, 3> kSpread = EachVector(SpreadTable);
inline constexpr std::array<Table, 3> kScatter = EachVector(ScatterTable);
inline constexpr std::array<Table, 3> kRed = EachVector(RedTable);
inline constexpr std::array<Mask, 3> kRedBytes{RedBytes(0), RedBytes(1), RedBytes(2)};
inline constexpr std::array<std::array<Table, 2>, 3> kGather{{{GatherTable(0, 0), GatherTable(1, 0)},
                                                              {GatherTable(0, 1), GatherTable(1, 1)},
                                                              {GatherTable(0, 2), GatherTable(1, 2)}}};

// ---- A block's extent -----------------------------------------------------

// The bytes of a block that lie in the row: of its alpha bytes and of each
// of its colour vectors.
struct Extent {
    Mask alpha;
    Mask colour[3];
};

// The first n bytes of a vector, 0 <= n.
constexpr Mask FirstBytes(int32_t n) { return n >= 64 ? kAllBytes : (Mask{1} << n) - 1; }

constexpr Extent kWholeBlock{kAllBytes, {kAllBytes, kAllBytes, kAllBytes}};

// The first `pixels` pixels of a block, 0 < pixels <= 64.
constexpr Extent FirstPixels(int32_t pixels) {
    Extent e{FirstBytes(pixels), {}};
    for (int v = 0; v < 3; ++v) e.colour[v] = FirstBytes(3 * pixels > 64 * v ? 3 * pixels - 64 * v : 0);
    return e;
}

QOR_AVX512_INLINE V Load(const uint8_t* p, Mask m) {
    return m == kAllBytes ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(m, p);
}
QOR_AVX512_INLINE void Store(uint8_t* p, V v, Mask m) {
    if (m == kAllBytes)
        _mm512_storeu_si512(p, v);
    else
        _mm512_mask_storeu_epi8(p, m, v);
}

// A row of count pixels in blocks: `block(i, extent)` for each block, i its
// first pixel.
template <typename Block>
QOR_AVX512_INLINE void WalkRow(int32_t count, const Block& block) {
    int32_t i = 0;
    for (; i + kPixels <= count; i += kPixels) block(i, kWholeBlock);
    if (i < count) block(i, FirstPixels(count - i));
}

struct Colour {
    V v[3];
};

QOR_AVX512_INLINE Colour LoadColour(const uint8_t* p, const Extent& e) {
    return {{Load(p, e.colour[0]), Load(p + 64, e.colour[1]), Load(p + 128, e.colour[2])}};
}
QOR_AVX512_INLINE void StoreColour(uint8_t* p, const Colour& c, const Extent& e) {
    QOR_EACH_OF_3
    for (int v = 0; v < 3; ++v) Store(p + 64 * v, c.v[v], e.colour[v]);
}

// The bytes of `table` at `indices` (their low six bits). Written as the
// zeroing form under a full mask: GCC takes the plain form's undefined fill
// for a read of an uninitialised value.
QOR_AVX512_INLINE V Permute(V indices, V table) {
    return _mm512_maskz_permutexvar_epi8(kAllBytes, indices, table);
}

// ---- Weights ---------------------------------------------------------------

// What a blender needs for a row: the opacity and the spreading tables, kept
// in registers.
struct Weighting {
    int32_t opacity;  // 0..256
    V factor;         // opacity << 8 in 16-bit lanes, for the even bytes
    V opacityLanes;   // for the odd bytes
    V spread[3];

    QOR_AVX512_INLINE explicit Weighting(int32_t o)
        : opacity(o), factor(Splat16<V>(o << 8)), opacityLanes(Splat16<V>(o)) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) spread[v] = LoadTable(kSpread[v]);
    }

    // k = alpha * opacity >> 8 for the block's pixels, as bytes: the product
    // fits 16 bits (opacity 256 leaves alpha as it is).
    QOR_AVX512_INLINE V Weights(V alpha) const {
        if (opacity == 256) return alpha;
        const V even = MulHighUnsigned16(And(alpha, Splat16<V>(0x00FF)), factor);
        const V odd = MulLow16(ShiftRight16<8>(alpha), opacityLanes);
        return EvenOddBytes(even, odd);
    }

    // A per-pixel byte copied to each of its pixel's three colour bytes.
    QOR_AVX512_INLINE V Spread(V perPixel, int v) const { return Permute(spread[v], perPixel); }
    // The same for a per-pixel mask.
    QOR_AVX512_INLINE Mask Spread(Mask perPixel, int v) const {
        return _mm512_movepi8_mask(Spread(_mm512_movm_epi8(perPixel), v));
    }
};

QOR_AVX512_INLINE bool NoneWeighted(V k) { return _mm512_test_epi8_mask(k, k) == 0; }

// ---- Colour adjustment ----------------------------------------------------
//
// The three channels are gathered into 16-bit lanes of their own (pixels
// 0..31 and 32..63 of the block), adjusted there (row_blend_lanes.h), packed
// back to bytes, which clamps them to 0..255, and scattered into place.

struct Adjuster {
    ChannelAdjuster<V> channels;
    V gather[3][2], scatter[3], red[3];

    QOR_AVX512_INLINE Adjuster(int32_t b, int32_t s) : channels(b, s) {
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            gather[c][0] = LoadTable(kGather[c][0]);
            gather[c][1] = LoadTable(kGather[c][1]);
            scatter[c] = LoadTable(kScatter[c]);
            red[c] = LoadTable(kRed[c]);
        }
    }

    // ColourAdjust of a block.
    template <Scale brighten, Scale saturate>
    QOR_AVX512_INLINE Colour Adjust(const Colour& in) const {
        V lanes[3][2];  // channel, then pixels 0..31 and 32..63
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            lanes[c][0] = _mm512_maskz_permutex2var_epi8(kEvenBytes, in.v[0], gather[c][0], in.v[1]);
            lanes[c][1] = _mm512_maskz_permutex2var_epi8(kEvenBytes, in.v[1], gather[c][1], in.v[2]);
        }
        channels.template Adjust<brighten, saturate>(lanes);
        V planes[3];
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) planes[c] = Narrow(lanes[c][0], lanes[c][1]);
        Colour out;
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v)
            out.v[v] = _mm512_mask_permutexvar_epi8(
                _mm512_permutex2var_epi8(planes[0], scatter[v], planes[1]), kRedBytes[v], red[v], planes[2]);
        return out;
    }
};

}  // namespace
}  // namespace qor::avx512
