// The three cross-fade loops. With p in 0..256 every intermediate value stays
// below 65536, so two bytes can share a 32-bit multiplication in 16-bit halves
// and eight bytes fit 16-bit vector lanes without any carry between lanes.
#include <cstring>

#include "render/effect_kernels.h"
#include "render/instruction_set.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The one- and four-byte loops must keep their character: left alone, the
// compiler would turn them into the same vector code as the eight-byte loop.
#if defined(__clang__)
#define QOR_NO_AUTO_VECTOR
#define QOR_SCALAR_LOOP _Pragma("clang loop vectorize(disable) interleave(disable) unroll(disable)")
#elif defined(__GNUC__)
#define QOR_NO_AUTO_VECTOR __attribute__((optimize("no-tree-vectorize")))
#define QOR_SCALAR_LOOP
#else
#define QOR_NO_AUTO_VECTOR
#define QOR_SCALAR_LOOP
#endif

namespace qor {
namespace {

constexpr uint32_t kEvenBytes32 = 0x00FF00FFu;
constexpr uint64_t kEvenBytes64 = 0x00FF00FF00FF00FFull;

template <typename Word>
Word Load(const uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

template <typename Word>
void Store(uint8_t* p, Word w) {
    std::memcpy(p, &w, sizeof w);
}

// Every second byte of old and neu weighted in 16-bit lanes; the other bytes
// go through the same arithmetic after a shift by 8.
template <typename Word>
Word CrossfadeWord(Word old, Word neu, Word even, uint32_t p, uint32_t q) {
    const Word lo = (old & even) * p + (neu & even) * q;
    const Word hi = ((old >> 8) & even) * p + ((neu >> 8) & even) * q;
    return ((lo >> 8) & even) | (hi & ~even);
}

}  // namespace

// Its loop is short enough to sit in one 64-byte line of code, and runs
// about a tenth slower where it straddles two: aligned, the function keeps it
// in one whatever code comes before it.
QOR_NO_AUTO_VECTOR __attribute__((aligned(64))) void CrossfadeBytes(uint8_t* dst, const uint8_t* old,
                                                                    const uint8_t* neu, size_t n, int32_t p) {
    QOR_SCALAR_LOOP
    for (size_t i = 0; i < n; ++i) {
        const int32_t b = neu[i];
        dst[i] = static_cast<uint8_t>(b + (((old[i] - b) * p) >> 8));
    }
}

QOR_NO_AUTO_VECTOR
void CrossfadeWords(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p) {
    const uint32_t q = 256 - static_cast<uint32_t>(p);
    size_t i = 0;
    QOR_SCALAR_LOOP
    for (; i + 4 <= n; i += 4) {
        Store(dst + i, CrossfadeWord(Load<uint32_t>(old + i), Load<uint32_t>(neu + i), kEvenBytes32,
                                     static_cast<uint32_t>(p), q));
    }
    CrossfadeBytes(dst + i, old + i, neu + i, n - i, p);
}

void CrossfadeVectorsPortable(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p) {
    const uint32_t q = 256 - static_cast<uint32_t>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Store(dst + i, CrossfadeWord(Load<uint64_t>(old + i), Load<uint64_t>(neu + i), kEvenBytes64,
                                     static_cast<uint32_t>(p), q));
    }
    CrossfadeBytes(dst + i, old + i, neu + i, n - i, p);
}

#if defined(__SSE2__)
namespace {

void CrossfadeVectorsSse2(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wOld = _mm_set1_epi16(static_cast<int16_t>(p));
    const __m128i wNew = _mm_set1_epi16(static_cast<int16_t>(256 - p));
    size_t i = 0;
    // Two eight-byte steps from one 16-byte load and store, each byte as bits
    // 8..15 of 256 * new + (old - new) * p: that is new * (256 - p) + old * p
    // exactly, below 65536, for one multiplication instead of two.
    for (; i + 16 <= n; i += 16) {
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(old + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(neu + i));
        const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
        const __m128i low = _mm_add_epi16(
            _mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(o, zero), bLow), wOld), _mm_slli_epi16(bLow, 8));
        const __m128i high =
            _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(o, zero), bHigh), wOld),
                          _mm_slli_epi16(bHigh, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
    }
    for (; i + 8 <= n; i += 8) {
        const __m128i o = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(old + i)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(neu + i)), zero);
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(o, wOld), _mm_mullo_epi16(b, wNew));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
    }
    CrossfadeBytes(dst + i, old + i, neu + i, n - i, p);
}

}  // namespace
#endif

void CrossfadeVectors(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p) {
#if defined(__SSE2__)
    static const CrossfadeKernel chosen =
        InstructionSetAllowed(InstructionSet::Sse2) ? CrossfadeVectorsSse2 : CrossfadeVectorsPortable;
    chosen(dst, old, neu, n, p);
#else
    CrossfadeVectorsPortable(dst, old, neu, n, p);
#endif
}

}  // namespace qor
