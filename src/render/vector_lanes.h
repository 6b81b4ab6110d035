#pragma once
// The vector operations of the effect kernels, one name for every width:
// V128 with SSE2, which every x86-64 processor has, V256 with AVX2 and V512
// with AVX-512 (F and BW), which callers use only inside functions built for
// that set after asking the processor. The generic step code (blur_steps.h,
// mask_wipe_steps.h) is written once against these names; V512 has the
// operations of the blur step.
//
// Arithmetic is on 16-bit lanes, which hold the bytes of half a vector.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>
#include <cstdint>

#define QOR_SSE2_LANE [[gnu::always_inline]] inline
#define QOR_AVX2_LANE __attribute__((target("avx2"), always_inline)) inline
#define QOR_AVX512_LANE __attribute__((target("avx2,avx512f,avx512bw"), always_inline)) inline

namespace qor {

using V128 = __m128i;
using V256 = __m256i;
using V512 = __m512i;

template <typename V>
V Splat16(int32_t x);
template <>
QOR_SSE2_LANE V128 Splat16(int32_t x) {
    return _mm_set1_epi16(static_cast<int16_t>(x));
}
template <>
QOR_AVX2_LANE V256 Splat16(int32_t x) {
    return _mm256_set1_epi16(static_cast<int16_t>(x));
}
template <>
QOR_AVX512_LANE V512 Splat16(int32_t x) {
    return _mm512_set1_epi16(static_cast<int16_t>(x));
}

template <typename V>
V SplatBytes(uint8_t x);
template <>
QOR_SSE2_LANE V128 SplatBytes(uint8_t x) {
    return _mm_set1_epi8(static_cast<char>(x));
}
template <>
QOR_AVX2_LANE V256 SplatBytes(uint8_t x) {
    return _mm256_set1_epi8(static_cast<char>(x));
}

// A whole vector of bytes.
template <typename V>
V LoadBytes(const uint8_t* p);
template <>
QOR_SSE2_LANE V128 LoadBytes(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
template <>
QOR_AVX2_LANE V256 LoadBytes(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Half a vector of bytes, each in a 16-bit lane.
template <typename V>
V LoadWidened(const uint8_t* p);
template <>
QOR_SSE2_LANE V128 LoadWidened(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
template <>
QOR_AVX2_LANE V256 LoadWidened(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
template <>
QOR_AVX512_LANE V512 LoadWidened(const uint8_t* p) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// A vector of 16-bit lanes.
template <typename V>
V LoadLanes(const uint16_t* p);
template <>
QOR_SSE2_LANE V128 LoadLanes(const uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
template <>
QOR_AVX2_LANE V256 LoadLanes(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
template <>
QOR_AVX512_LANE V512 LoadLanes(const uint16_t* p) {
    return _mm512_loadu_si512(p);
}

QOR_SSE2_LANE void StoreLanes(uint16_t* p, V128 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
QOR_AVX2_LANE void StoreLanes(uint16_t* p, V256 v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
QOR_AVX512_LANE void StoreLanes(uint16_t* p, V512 v) { _mm512_storeu_si512(p, v); }

// Two vectors of lanes from LoadWidened, each lane 0..255, back to bytes in
// their order.
QOR_SSE2_LANE void StoreNarrowed(uint8_t* p, V128 low, V128 high) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
}
QOR_AVX2_LANE void StoreNarrowed(uint8_t* p, V256 low, V256 high) {
    // The packing works within each 128-bit half; the permutation puts the
    // four quarters back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
}
QOR_AVX512_LANE void StoreNarrowed(uint8_t* p, V512 low, V512 high) {
    // As with AVX2, over eight quarters (the two-source permutation, as GCC
    // takes the one-source form's undefined fill for a read of an
    // uninitialised value).
    const V512 packed = _mm512_packus_epi16(low, high);
    const V512 order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    _mm512_storeu_si512(p, _mm512_permutex2var_epi64(packed, order, packed));
}

// The 32 lanes from lane `first` on of `low` followed by `high`: a vector
// of 16-bit values at any place between two aligned loads.
template <int first>
QOR_AVX512_LANE V512 Lanes16From(V512 low, V512 high) {
    static_assert(first >= 0 && first <= 32);
    static constexpr auto order = [] {
        std::array<uint16_t, 32> lanes{};
        for (int i = 0; i < 32; ++i) lanes[i] = static_cast<uint16_t>(first + i);
        return lanes;
    }();
    return _mm512_permutex2var_epi16(low, _mm512_loadu_si512(order.data()), high);
}

QOR_SSE2_LANE V128 Add16(V128 a, V128 b) { return _mm_add_epi16(a, b); }
QOR_AVX2_LANE V256 Add16(V256 a, V256 b) { return _mm256_add_epi16(a, b); }
QOR_AVX512_LANE V512 Add16(V512 a, V512 b) { return _mm512_add_epi16(a, b); }
QOR_SSE2_LANE V128 Sub16(V128 a, V128 b) { return _mm_sub_epi16(a, b); }
QOR_AVX2_LANE V256 Sub16(V256 a, V256 b) { return _mm256_sub_epi16(a, b); }
QOR_SSE2_LANE V128 MulLow16(V128 a, V128 b) { return _mm_mullo_epi16(a, b); }
QOR_AVX2_LANE V256 MulLow16(V256 a, V256 b) { return _mm256_mullo_epi16(a, b); }
// The upper halves of the unsigned 32-bit products.
QOR_SSE2_LANE V128 MulHighUnsigned16(V128 a, V128 b) { return _mm_mulhi_epu16(a, b); }
QOR_AVX2_LANE V256 MulHighUnsigned16(V256 a, V256 b) { return _mm256_mulhi_epu16(a, b); }
QOR_AVX512_LANE V512 MulHighUnsigned16(V512 a, V512 b) { return _mm512_mulhi_epu16(a, b); }
template <int n>
QOR_SSE2_LANE V128 ShiftRight16(V128 a) {
    return _mm_srli_epi16(a, n);
}
template <int n>
QOR_AVX2_LANE V256 ShiftRight16(V256 a) {
    return _mm256_srli_epi16(a, n);
}
template <int n>
QOR_AVX512_LANE V512 ShiftRight16(V512 a) {
    return _mm512_srli_epi16(a, n);
}
template <int n>
QOR_SSE2_LANE V128 ShiftLeft16(V128 a) {
    return _mm_slli_epi16(a, n);
}
template <int n>
QOR_AVX2_LANE V256 ShiftLeft16(V256 a) {
    return _mm256_slli_epi16(a, n);
}
QOR_SSE2_LANE V128 Equal16(V128 a, V128 b) { return _mm_cmpeq_epi16(a, b); }
QOR_AVX2_LANE V256 Equal16(V256 a, V256 b) { return _mm256_cmpeq_epi16(a, b); }
// `yes` where the mask is set, `no` elsewhere.
QOR_SSE2_LANE V128 Select(V128 no, V128 yes, V128 mask) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
QOR_AVX2_LANE V256 Select(V256 no, V256 yes, V256 mask) { return _mm256_blendv_epi8(no, yes, mask); }

QOR_SSE2_LANE V128 Sub8(V128 a, V128 b) { return _mm_sub_epi8(a, b); }
QOR_AVX2_LANE V256 Sub8(V256 a, V256 b) { return _mm256_sub_epi8(a, b); }
// The bytes of `a` at or above those of `least`, both unsigned.
QOR_SSE2_LANE V128 AtLeast8(V128 a, V128 least) { return _mm_cmpeq_epi8(_mm_max_epu8(a, least), a); }
QOR_AVX2_LANE V256 AtLeast8(V256 a, V256 least) { return _mm256_cmpeq_epi8(_mm256_max_epu8(a, least), a); }
QOR_SSE2_LANE bool All(V128 byteMask) { return _mm_movemask_epi8(byteMask) == 0xFFFF; }
QOR_AVX2_LANE bool All(V256 byteMask) { return _mm256_movemask_epi8(byteMask) == -1; }
QOR_SSE2_LANE bool None(V128 byteMask) { return _mm_movemask_epi8(byteMask) == 0; }
QOR_AVX2_LANE bool None(V256 byteMask) { return _mm256_movemask_epi8(byteMask) == 0; }

}  // namespace qor

#undef QOR_SSE2_LANE
#undef QOR_AVX2_LANE
#undef QOR_AVX512_LANE

#endif
