// The row blenders thirty-two pixels at a time with AVX2, for processors that
// have it (checked at run time; the rest of the engine is built for plain
// x86-64). They give exactly the bytes of the reference blenders.
//
// Layout: 32 pixels are 96 colour bytes, held as three vectors whose low
// halves carry the first 48 bytes (pixels 0..15) and whose high halves the
// next 48 (pixels 16..31). A vector of 32 alpha bytes then lines up with them
// half by half, and every shuffle stays inside its half, which is all AVX2
// shuffles can do.
//
// Weights: with 0 <= opacity <= 256 every weight k = (alpha * opacity) >> 8
// is at most 255 and fits a byte. A mix d + ((s - d) * k >> 8) is bits 8..15
// of 256 * d + (s - d) * k, exact in 16-bit lanes as in the SSE2 set. Other
// opacities, and rows shorter than a block, go to the SSE2 set; longer rows
// are covered by blocks to their end (row_blocks.h).
#include "render/row_blend.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <utility>

#define QOR_AVX2 __attribute__((target("avx2")))
// Helpers are always inlined: a call between vector steps costs a vzeroupper
// and sends the vectors through memory.
#define QOR_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
// The loops over a pixel block's three vectors (or channels) must be
// unrolled, or the vectors go through memory.
#define QOR_EACH_OF_3 _Pragma("GCC unroll 3")

#define QOR_BLOCK_INLINE QOR_AVX2_INLINE
#include "render/row_blocks.h"

namespace qor {

namespace {

constexpr int32_t kBlock = 32;
constexpr int kAllLanes = -1;  // movemask of 32 set bytes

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

QOR_AVX2_INLINE __m256i BothHalves(const Mask16& m) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m.data())));
}

QOR_AVX2_INLINE bool All(__m256i byteMask) { return _mm256_movemask_epi8(byteMask) == kAllLanes; }

// ---- 32 pixels of colour -------------------------------------------------

struct Colour32 {
    __m256i v[3];
};

QOR_AVX2_INLINE Colour32 LoadColour(const uint8_t* p) {
    Colour32 c;
    QOR_EACH_OF_3
    for (int v = 0; v < 3; ++v) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * v));
        c.v[v] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    return c;
}

QOR_AVX2_INLINE void StoreColour(uint8_t* p, const Colour32& c) {
    QOR_EACH_OF_3
    for (int v = 0; v < 3; ++v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * v), _mm256_castsi256_si128(c.v[v]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * v), _mm256_extracti128_si256(c.v[v], 1));
    }
}

QOR_AVX2_INLINE void CopyColour(uint8_t* dst, const uint8_t* src) {
    QOR_EACH_OF_3
    for (int v = 0; v < 3; ++v)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32 * v),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32 * v)));
}

// Bits 8..15 of 256 * d + (s - d) * k in 16-bit lanes.
QOR_AVX2_INLINE __m256i MixLanes(__m256i d, __m256i s, __m256i k) {
    const __m256i t =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s, d), k), _mm256_slli_epi16(d, 8));
    return _mm256_srli_epi16(t, 8);
}

// d + ((s - d) * k >> 8) for 32 bytes, each with its own weight byte.
QOR_AVX2_INLINE __m256i Mix(__m256i d, __m256i s, __m256i k) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i low =
        MixLanes(_mm256_unpacklo_epi8(d, z), _mm256_unpacklo_epi8(s, z), _mm256_unpacklo_epi8(k, z));
    const __m256i high =
        MixLanes(_mm256_unpackhi_epi8(d, z), _mm256_unpackhi_epi8(s, z), _mm256_unpackhi_epi8(k, z));
    return _mm256_packus_epi16(low, high);
}

// What every blender needs for a row: the weights' factor and the spread
// shuffles, kept in registers.
struct Weighting {
    int32_t opacity;
    __m256i factor;  // opacity in 16-bit lanes
    __m256i spread[3];

    QOR_AVX2 explicit Weighting(int32_t o) : opacity(o), factor(_mm256_set1_epi16(static_cast<int16_t>(o))) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) spread[v] = BothHalves(kSpread[v]);
    }

    // k for 32 pixels, as bytes.
    QOR_AVX2_INLINE __m256i Weights(const uint8_t* alpha) const {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha));
        if (opacity == 256) return a;
        const __m256i z = _mm256_setzero_si256();
        // alpha * opacity <= 255 * 255 here: the product fits 16 bits.
        const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, z), factor), 8);
        const __m256i high = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, z), factor), 8);
        return _mm256_packus_epi16(low, high);
    }

    // A per-pixel byte copied to each of its pixel's three colour bytes.
    QOR_AVX2_INLINE __m256i Spread(__m256i perPixel, int v) const {
        return _mm256_shuffle_epi8(perPixel, spread[v]);
    }
};

inline bool ByteWeights(int32_t opacity) { return opacity >= 0 && opacity <= 256; }

const RowBlenderSet& Sse2() { return *Sse2RowBlenders(); }

// ---- Colour adjustment ----------------------------------------------------
//
// The three channels are gathered into vectors of their own (16-bit lanes),
// adjusted there, and scattered back. How each step is computed depends on
// the range of its weight, so the block loops are built for every pair of
// ranges and one is picked per row.

enum class Scale {
    kNone,    // 256: the step changes nothing
    kNarrow,  // the product of a channel and the weight fits 16 bits
    kWide,    // it needs the high half of the product as well
};
constexpr int kScales = 3;

// Brightness 0..255 keeps x * b below 2^16; up to 65535 the product has 24 bits.
inline bool VectorBrightness(int32_t b) { return b >= 0 && b <= 65535; }
inline Scale BrightnessScale(int32_t b) {
    return b == 256 ? Scale::kNone : b < 256 ? Scale::kNarrow : Scale::kWide;
}
// A channel lies at most 170 from the mean of three (255, 0, 0), so with
// |s| <= 192 the product (x - mean) * s fits 16 bits.
inline bool VectorSaturation(int32_t s) { return s >= INT16_MIN && s <= INT16_MAX; }
inline Scale SaturationScale(int32_t s) {
    return s == 256 ? Scale::kNone : s >= -192 && s <= 192 ? Scale::kNarrow : Scale::kWide;
}
inline bool VectorAdjust(int32_t b, int32_t s) { return VectorBrightness(b) && VectorSaturation(s); }

struct Adjuster {
    __m256i brightness, saturation;  // in 16-bit lanes
    __m256i gather[3][3], scatter[3][3];

    QOR_AVX2 Adjuster(int32_t b, int32_t s)
        : brightness(_mm256_set1_epi16(static_cast<int16_t>(b))),
          saturation(_mm256_set1_epi16(static_cast<int16_t>(s))) {
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            gather[v][c] = BothHalves(kGather[v][c]);
            scatter[v][c] = BothHalves(kScatter[v][c]);
        }
    }

    // x * brightness >> 8, clamped to 255.
    template <Scale scale>
    QOR_AVX2_INLINE __m256i Brighten(__m256i x) const {
        const __m256i low = _mm256_mullo_epi16(x, brightness);
        if (scale == Scale::kNarrow) return _mm256_srli_epi16(low, 8);
        // Bits 8..23 of the 24-bit product, then the unsigned minimum.
        const __m256i q = _mm256_or_si256(_mm256_srli_epi16(low, 8),
                                          _mm256_slli_epi16(_mm256_mulhi_epu16(x, brightness), 8));
        return _mm256_min_epu16(q, _mm256_set1_epi16(255));
    }

    // mean + ((x - mean) * saturation >> 8), left unclamped in a signed lane
    // (saturating at the lane's limits, far beyond 0..255).
    template <Scale scale>
    QOR_AVX2_INLINE __m256i Saturate(__m256i x, __m256i mean) const {
        const __m256i d = _mm256_sub_epi16(x, mean);
        const __m256i low = _mm256_mullo_epi16(d, saturation);
        const __m256i q = scale == Scale::kNarrow
                              ? _mm256_srai_epi16(low, 8)
                              : _mm256_or_si256(_mm256_srli_epi16(low, 8),
                                                _mm256_slli_epi16(_mm256_mulhi_epi16(d, saturation), 8));
        return _mm256_adds_epi16(mean, q);
    }

    // ColourAdjust of 32 pixels; packing back to bytes clamps to 0..255.
    template <Scale brighten, Scale saturate>
    QOR_AVX2_INLINE Colour32 Adjust(const Colour32& in) const {
        const __m256i z = _mm256_setzero_si256();
        __m256i lanes[3][2];  // channel, then the low and high 8 pixels of each half
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) {
            __m256i plane = _mm256_shuffle_epi8(in.v[0], gather[0][c]);
            plane = _mm256_or_si256(plane, _mm256_shuffle_epi8(in.v[1], gather[1][c]));
            plane = _mm256_or_si256(plane, _mm256_shuffle_epi8(in.v[2], gather[2][c]));
            lanes[c][0] = _mm256_unpacklo_epi8(plane, z);
            lanes[c][1] = _mm256_unpackhi_epi8(plane, z);
        }
        if (brighten != Scale::kNone) {
            QOR_EACH_OF_3
            for (int c = 0; c < 3; ++c) {
                lanes[c][0] = Brighten<brighten>(lanes[c][0]);
                lanes[c][1] = Brighten<brighten>(lanes[c][1]);
            }
        }
        if (saturate != Scale::kNone) {
            const __m256i third =
                _mm256_set1_epi16(static_cast<int16_t>(0xAAAB));  // n / 3 = n * 0xAAAB >> 17
            QOR_EACH_OF_3
            for (int h = 0; h < 2; ++h) {
                const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(lanes[0][h], lanes[1][h]), lanes[2][h]);
                const __m256i mean = _mm256_srli_epi16(_mm256_mulhi_epu16(sum, third), 1);
                QOR_EACH_OF_3
                for (int c = 0; c < 3; ++c) lanes[c][h] = Saturate<saturate>(lanes[c][h], mean);
            }
        }
        __m256i planes[3];
        QOR_EACH_OF_3
        for (int c = 0; c < 3; ++c) planes[c] = _mm256_packus_epi16(lanes[c][0], lanes[c][1]);
        Colour32 out;
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            __m256i bytes = _mm256_shuffle_epi8(planes[0], scatter[v][0]);
            bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(planes[1], scatter[v][1]));
            out.v[v] = _mm256_or_si256(bytes, _mm256_shuffle_epi8(planes[2], scatter[v][2]));
        }
        return out;
    }
};

// ---- The blocks ------------------------------------------------------------

struct PlainBlock {
    static constexpr int32_t kWidth = kBlock;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    Weighting w;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const __m256i k = w.Weights(in.srcAlpha);
        if (All(_mm256_cmpeq_epi8(k, _mm256_setzero_si256()))) return;
        const __m256i copy =
            _mm256_cmpeq_epi8(k, _mm256_set1_epi8(static_cast<char>(255)));  // k = 255 copies
        if (All(copy)) {
            CopyColour(dst, in.src);
            return;
        }
        const Colour32 s = LoadColour(in.src);
        Colour32 d = LoadColour(in.dst);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v)
            d.v[v] = _mm256_blendv_epi8(Mix(d.v[v], s.v[v], w.Spread(k, v)), s.v[v], w.Spread(copy, v));
        StoreColour(dst, d);
    }
};

// With byte weights k never reaches 256, the adjusting blender's copy case.
template <Scale brighten, Scale saturate>
struct AdjustBlock {
    static constexpr int32_t kWidth = kBlock;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    Weighting w;
    Adjuster adjust;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const __m256i k = w.Weights(in.srcAlpha);
        if (All(_mm256_cmpeq_epi8(k, _mm256_setzero_si256()))) return;
        const Colour32 c = adjust.Adjust<brighten, saturate>(LoadColour(in.src));
        Colour32 d = LoadColour(in.dst);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], c.v[v], w.Spread(k, v));
        StoreColour(dst, d);
    }
};

template <Scale brighten, Scale saturate>
struct AdjustCopyBlock {
    static constexpr int32_t kWidth = kBlock;
    static constexpr bool kSourceAlpha = false, kDestinationAlpha = false;
    Adjuster adjust;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        StoreColour(dst, adjust.Adjust<brighten, saturate>(LoadColour(in.src)));
    }
};

struct AccumulateBlock {
    static constexpr int32_t kWidth = kBlock;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = true;
    Weighting w;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i k = w.Weights(in.srcAlpha);
        const __m256i skipped = _mm256_cmpeq_epi8(k, zero);
        if (All(skipped)) return;
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.dstAlpha));
        // A transparent destination (f = 0) under a weight takes the source
        // colour and f = k; elsewhere f = f + ((255 - f) * k >> 8).
        const __m256i fresh = _mm256_andnot_si256(skipped, _mm256_cmpeq_epi8(f, zero));
        if (All(fresh)) {
            CopyColour(dst, in.src);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dstAlpha), k);
            return;
        }
        const __m256i full = _mm256_set1_epi8(static_cast<char>(255));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dstAlpha),
                            _mm256_blendv_epi8(Mix(f, full, k), k, fresh));
        const Colour32 s = LoadColour(in.src);
        Colour32 d = LoadColour(in.dst);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v)
            d.v[v] = _mm256_blendv_epi8(Mix(d.v[v], s.v[v], w.Spread(k, v)), s.v[v], w.Spread(fresh, v));
        StoreColour(dst, d);
    }
};

// The adjusting rows, built for every pair of scales; entry 3 * brightness
// scale + saturation scale.
template <Scale brighten, Scale saturate>
QOR_AVX2 void AdjustBlendRow(const RowSpan& row, int32_t count) {
    BlocksOverRow(
        row.dst, nullptr, row.src, row.srcAlpha, count,
        AdjustBlock<brighten, saturate>{Weighting(row.opacity), Adjuster(row.brightness, row.saturation)});
}

template <Scale brighten, Scale saturate>
QOR_AVX2 void AdjustCopyRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                            int32_t saturation) {
    BlocksOverRow(dst, nullptr, src, nullptr, count,
                  AdjustCopyBlock<brighten, saturate>{Adjuster(brightness, saturation)});
}

template <int... i>
constexpr std::array<RowBlender, sizeof...(i)> BlendTable(std::integer_sequence<int, i...>) {
    return {AdjustBlendRow<Scale(i / kScales), Scale(i % kScales)>...};
}
template <int... i>
constexpr std::array<RowAdjuster, sizeof...(i)> CopyTable(std::integer_sequence<int, i...>) {
    return {AdjustCopyRow<Scale(i / kScales), Scale(i % kScales)>...};
}
constexpr auto kAdjustBlends = BlendTable(std::make_integer_sequence<int, kScales * kScales>());
constexpr auto kAdjustCopies = CopyTable(std::make_integer_sequence<int, kScales * kScales>());

inline int ScaleIndex(int32_t brightness, int32_t saturation) {
    return static_cast<int>(BrightnessScale(brightness)) * kScales +
           static_cast<int>(SaturationScale(saturation));
}

// ---- The blenders ---------------------------------------------------------
//
// Rows shorter than a block, and weights that do not fit a byte, go to the
// SSE2 set.

QOR_AVX2 void PlainRowBlendAvx2(const RowSpan& row, int32_t count) {
    if (!ByteWeights(row.opacity) || count < kBlock) return Sse2().plain(row, count);
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count, PlainBlock{Weighting(row.opacity)});
}

void AdjustRowBlendAvx2(const RowSpan& row, int32_t count) {
    if (!ByteWeights(row.opacity) || !VectorAdjust(row.brightness, row.saturation) || count < kBlock)
        return Sse2().adjust(row, count);
    kAdjustBlends[ScaleIndex(row.brightness, row.saturation)](row, count);
}

void ColourAdjustRowAvx2(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                         int32_t saturation) {
    if ((brightness == 256 && saturation == 256) || !VectorAdjust(brightness, saturation) || count < kBlock)
        return Sse2().adjustCopy(dst, src, count, brightness, saturation);
    kAdjustCopies[ScaleIndex(brightness, saturation)](dst, src, count, brightness, saturation);
}

QOR_AVX2 void AccumulateRowBlendAvx2(const RowSpan& row, int32_t count) {
    if (!ByteWeights(row.opacity) || count < kBlock) return Sse2().accumulate(row, count);
    BlocksOverRow(row.dst, row.dstAlpha, row.src, row.srcAlpha, count,
                  AccumulateBlock{Weighting(row.opacity)});
}

}  // namespace

const RowBlenderSet* Avx2RowBlenders() {
    static const RowBlenderSet set{PlainRowBlendAvx2, AdjustRowBlendAvx2, AccumulateRowBlendAvx2,
                                   ColourAdjustRowAvx2, "avx2"};
    static const bool usable = [] {
        __builtin_cpu_init();
        return Sse2RowBlenders() && __builtin_cpu_supports("avx2");
    }();
    return usable ? &set : nullptr;
}

}  // namespace qor

#else

namespace qor {

const RowBlenderSet* Avx2RowBlenders() { return nullptr; }

}  // namespace qor

#endif
