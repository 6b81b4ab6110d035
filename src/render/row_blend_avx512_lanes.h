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

#include "render/row_blend_avx2_lanes.h"  // the ranges of the colour adjustment's weights

#define QOR_AVX512_TARGET "avx2,avx512f,avx512bw,avx512vl,avx512vbmi"
#define QOR_AVX512 __attribute__((target(QOR_AVX512_TARGET)))
#define QOR_AVX512_INLINE __attribute__((target(QOR_AVX512_TARGET), always_inline)) inline

namespace qor::avx512 {

using V = __m512i;
using Mask = __mmask64;
using avx2::Scale;

constexpr int32_t kPixels = 64;                     // a block
constexpr Mask kAllBytes = ~Mask{0};                // a whole vector
constexpr Mask kOddBytes = 0xAAAAAAAAAAAAAAAAull;   // the high byte of every 16-bit lane
constexpr Mask kEvenBytes = 0x5555555555555555ull;  // the low byte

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

QOR_AVX512_INLINE V Lanes16(int32_t x) { return _mm512_set1_epi16(static_cast<int16_t>(x)); }
QOR_AVX512_INLINE V Bytes(uint8_t x) { return _mm512_set1_epi8(static_cast<char>(x)); }

// ---- The mix --------------------------------------------------------------

// d + ((s - d) * k >> 8) for every byte, each with its own weight byte
// (0..255). In a 16-bit lane the even byte's difference x times k is taken
// as the high half of x * 256k, whose low byte is (x * k >> 8) mod 256 for a
// negative x as well; the odd byte's is the low half of x * k, whose high
// byte is the same. The two bytes go back together and onto d as bytes.
QOR_AVX512_INLINE V Mix(V d, V s, V k) {
    const V low = Lanes16(0x00FF);
    const V even = _mm512_mulhi_epu16(_mm512_sub_epi16(_mm512_and_si512(s, low), _mm512_and_si512(d, low)),
                                      _mm512_slli_epi16(k, 8));
    const V odd = _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8)),
                                     _mm512_srli_epi16(k, 8));
    return _mm512_add_epi8(d, _mm512_mask_blend_epi8(kOddBytes, even, odd));
}

// The mix at k = 255 for every byte: 256 d + (s - d) * 255 is 256 s - (s - d),
// whose bits 8..15 are s, less one where s > d. No weights, no products.
QOR_AVX512_INLINE V MixAtFull(V d, V s) {
    return _mm512_sub_epi8(s, _mm512_min_epu8(_mm512_subs_epu8(s, d), Bytes(1)));
}

// What a blender needs for a row: the opacity and the spreading tables, kept
// in registers.
struct Weighting {
    int32_t opacity;  // 0..256
    V factor;         // opacity << 8 in 16-bit lanes, for the even bytes
    V opacityLanes;   // for the odd bytes
    V spread[3];

    QOR_AVX512_INLINE explicit Weighting(int32_t o)
        : opacity(o), factor(Lanes16(o << 8)), opacityLanes(Lanes16(o)) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) spread[v] = LoadTable(kSpread[v]);
    }

    // k = alpha * opacity >> 8 for the block's pixels, as bytes: the product
    // fits 16 bits (opacity 256 leaves alpha as it is).
    QOR_AVX512_INLINE V Weights(V alpha) const {
        if (opacity == 256) return alpha;
        const V even = _mm512_mulhi_epu16(_mm512_and_si512(alpha, Lanes16(0x00FF)), factor);
        const V odd = _mm512_mullo_epi16(_mm512_srli_epi16(alpha, 8), opacityLanes);
        return _mm512_mask_blend_epi8(kOddBytes, even, odd);
    }

    // A per-pixel byte copied to each of its pixel's three colour bytes.
    QOR_AVX512_INLINE V Spread(V perPixel, int v) const { return Permute(spread[v], perPixel); }
    // The same for a per-pixel mask.
    QOR_AVX512_INLINE Mask Spread(Mask perPixel, int v) const {
        return _mm512_movepi8_mask(Spread(_mm512_movm_epi8(perPixel), v));
    }
};

QOR_AVX512_INLINE bool NoneWeighted(V k) { return _mm512_test_epi8_mask(k, k) == 0; }

inline bool ByteWeights(int32_t opacity) { return opacity >= 0 && opacity <= 256; }

// ---- Colour adjustment ----------------------------------------------------
//
// The three channels are gathered into 16-bit lanes of their own (pixels
// 0..31 and 32..63 of the block), adjusted there as in the AVX2 set, packed
// back to bytes, which clamps them to 0..255, and scattered into place.

struct Adjuster {
    V brightness, saturation;                  // in 16-bit lanes
    __m128i brightnessShift, saturationShift;  // 8 - j for weights 2^j
    V gather[3][2], scatter[3], red[3];

    QOR_AVX512_INLINE Adjuster(int32_t b, int32_t s)
        : brightness(Lanes16(b)),
          saturation(Lanes16(s)),
          brightnessShift(_mm_cvtsi32_si128(8 - avx2::PowerOfTwo(b))),
          saturationShift(_mm_cvtsi32_si128(8 - avx2::PowerOfTwo(s))) {
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            gather[c][0] = LoadTable(kGather[c][0]);
            gather[c][1] = LoadTable(kGather[c][1]);
            scatter[c] = LoadTable(kScatter[c]);
            red[c] = LoadTable(kRed[c]);
        }
    }

    // x * brightness >> 8, clamped to 255.
    template <Scale scale>
    QOR_AVX512_INLINE V Brighten(V x) const {
        if (scale == Scale::kShift) return _mm512_srl_epi16(x, brightnessShift);
        const V low = _mm512_mullo_epi16(x, brightness);
        if (scale == Scale::kNarrow) return _mm512_srli_epi16(low, 8);
        // Bits 8..23 of the 24-bit product, then the unsigned minimum.
        const V q = _mm512_or_si512(_mm512_srli_epi16(low, 8),
                                    _mm512_slli_epi16(_mm512_mulhi_epu16(x, brightness), 8));
        return _mm512_min_epu16(q, Lanes16(255));
    }

    // mean + ((x - mean) * saturation >> 8), left unclamped in a signed lane
    // (saturating at the lane's limits, far beyond 0..255).
    template <Scale scale>
    QOR_AVX512_INLINE V Saturate(V x, V mean) const {
        const V d = _mm512_sub_epi16(x, mean);
        if (scale == Scale::kShift) return _mm512_add_epi16(mean, _mm512_sra_epi16(d, saturationShift));
        const V low = _mm512_mullo_epi16(d, saturation);
        const V q = scale == Scale::kNarrow
                        ? _mm512_srai_epi16(low, 8)
                        : _mm512_or_si512(_mm512_srli_epi16(low, 8),
                                          _mm512_slli_epi16(_mm512_mulhi_epi16(d, saturation), 8));
        return _mm512_adds_epi16(mean, q);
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
        if (brighten != Scale::kNone) {
            QOR_EACH_OF_3
            for (int c = 0; c < 3; ++c) {
                lanes[c][0] = Brighten<brighten>(lanes[c][0]);
                lanes[c][1] = Brighten<brighten>(lanes[c][1]);
            }
        }
        if (saturate != Scale::kNone) {
            const V third = Lanes16(0xAAAB);  // n / 3 = n * 0xAAAB >> 17
            QOR_EACH_OF_3
            for (int h = 0; h < 2; ++h) {
                const V sum = _mm512_add_epi16(_mm512_add_epi16(lanes[0][h], lanes[1][h]), lanes[2][h]);
                const V mean = _mm512_srli_epi16(_mm512_mulhi_epu16(sum, third), 1);
                QOR_EACH_OF_3
                for (int c = 0; c < 3; ++c) lanes[c][h] = Saturate<saturate>(lanes[c][h], mean);
            }
        }
        V planes[3];
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) planes[c] = _mm512_packus_epi16(lanes[c][0], lanes[c][1]);
        Colour out;
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v)
            out.v[v] = _mm512_mask_permutexvar_epi8(
                _mm512_permutex2var_epi8(planes[0], scatter[v], planes[1]), kRedBytes[v], red[v], planes[2]);
        return out;
    }
};

}  // namespace qor::avx512
