#pragma once
// The vector operations of every pixel kernel, one name for every width:
// V128 with SSE2, which every x86-64 processor has, V256 with AVX2 and V512
// with AVX-512 (F and BW), which callers use only inside functions built for
// that set after asking the processor. Kernels are written once against
// these names (blur_steps.h, mask_wipe_steps.h, the row blenders' lanes);
// each width has the operations its kernels use.
//
// Every operation is always inlined: a call between vector steps costs a
// vzeroupper and sends the vectors through memory. An operation carries the
// least instruction set it needs, so that any caller built for that set or a
// wider one takes it in and encodes it for its own set. The few 128-bit
// operations beyond SSE2 serve the AVX2 set's half-width blocks.
//
// "Lanes" are 16-bit lanes, which hold the bytes of half a vector; a byte
// mask has every byte all ones or all zeros.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>
#include <cstdint>

#define QOR_SSE2_LANE [[gnu::always_inline]] inline
#define QOR_SSE41_LANE __attribute__((target("sse4.1"), always_inline)) inline
#define QOR_AVX2_LANE __attribute__((target("avx2"), always_inline)) inline
#define QOR_AVX512_LANE __attribute__((target("avx2,avx512f,avx512bw"), always_inline)) inline

namespace qor {

// The vector types of the intrinsics without their may_alias attribute,
// which template arguments cannot carry; memory is still reached through
// __m128i, __m256i and __m512i pointers.
using V128 = long long __attribute__((vector_size(16)));
using V256 = long long __attribute__((vector_size(32)));
using V512 = long long __attribute__((vector_size(64)));

// ---- Constants ---------------------------------------------------------------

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
template <>
QOR_AVX512_LANE V512 SplatBytes(uint8_t x) {
    return _mm512_set1_epi8(static_cast<char>(x));
}

// ---- Loads and stores ----------------------------------------------------------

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
QOR_SSE2_LANE void StoreBytes(uint8_t* p, V128 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
QOR_AVX2_LANE void StoreBytes(uint8_t* p, V256 v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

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

// ---- Bits ------------------------------------------------------------------------

QOR_SSE2_LANE V128 Or(V128 a, V128 b) { return _mm_or_si128(a, b); }
QOR_AVX2_LANE V256 Or(V256 a, V256 b) { return _mm256_or_si256(a, b); }
QOR_AVX512_LANE V512 Or(V512 a, V512 b) { return _mm512_or_si512(a, b); }
QOR_SSE2_LANE V128 And(V128 a, V128 b) { return _mm_and_si128(a, b); }
QOR_AVX2_LANE V256 And(V256 a, V256 b) { return _mm256_and_si256(a, b); }
QOR_AVX512_LANE V512 And(V512 a, V512 b) { return _mm512_and_si512(a, b); }
// ~a & b.
QOR_SSE2_LANE V128 AndNot(V128 a, V128 b) { return _mm_andnot_si128(a, b); }
QOR_AVX2_LANE V256 AndNot(V256 a, V256 b) { return _mm256_andnot_si256(a, b); }
QOR_SSE2_LANE V128 Xor(V128 a, V128 b) { return _mm_xor_si128(a, b); }
QOR_AVX2_LANE V256 Xor(V256 a, V256 b) { return _mm256_xor_si256(a, b); }
QOR_AVX512_LANE V512 Xor(V512 a, V512 b) { return _mm512_xor_si512(a, b); }

// ---- Bytes -------------------------------------------------------------------------

QOR_SSE2_LANE V128 Add8(V128 a, V128 b) { return _mm_add_epi8(a, b); }
QOR_AVX2_LANE V256 Add8(V256 a, V256 b) { return _mm256_add_epi8(a, b); }
QOR_AVX512_LANE V512 Add8(V512 a, V512 b) { return _mm512_add_epi8(a, b); }
QOR_SSE2_LANE V128 Sub8(V128 a, V128 b) { return _mm_sub_epi8(a, b); }
QOR_AVX2_LANE V256 Sub8(V256 a, V256 b) { return _mm256_sub_epi8(a, b); }
QOR_AVX512_LANE V512 Sub8(V512 a, V512 b) { return _mm512_sub_epi8(a, b); }
QOR_SSE2_LANE V128 AddSaturatedUnsigned8(V128 a, V128 b) { return _mm_adds_epu8(a, b); }
QOR_AVX2_LANE V256 AddSaturatedUnsigned8(V256 a, V256 b) { return _mm256_adds_epu8(a, b); }
QOR_AVX512_LANE V512 AddSaturatedUnsigned8(V512 a, V512 b) { return _mm512_adds_epu8(a, b); }
QOR_SSE2_LANE V128 SubSaturatedUnsigned8(V128 a, V128 b) { return _mm_subs_epu8(a, b); }
QOR_AVX2_LANE V256 SubSaturatedUnsigned8(V256 a, V256 b) { return _mm256_subs_epu8(a, b); }
QOR_AVX512_LANE V512 SubSaturatedUnsigned8(V512 a, V512 b) { return _mm512_subs_epu8(a, b); }
QOR_SSE2_LANE V128 MinUnsigned8(V128 a, V128 b) { return _mm_min_epu8(a, b); }
QOR_AVX2_LANE V256 MinUnsigned8(V256 a, V256 b) { return _mm256_min_epu8(a, b); }
QOR_AVX512_LANE V512 MinUnsigned8(V512 a, V512 b) { return _mm512_min_epu8(a, b); }
QOR_SSE2_LANE V128 MaxUnsigned8(V128 a, V128 b) { return _mm_max_epu8(a, b); }
QOR_AVX2_LANE V256 MaxUnsigned8(V256 a, V256 b) { return _mm256_max_epu8(a, b); }
QOR_AVX512_LANE V512 MaxUnsigned8(V512 a, V512 b) { return _mm512_max_epu8(a, b); }
QOR_SSE2_LANE V128 Equal8(V128 a, V128 b) { return _mm_cmpeq_epi8(a, b); }
QOR_AVX2_LANE V256 Equal8(V256 a, V256 b) { return _mm256_cmpeq_epi8(a, b); }
// The bytes of `a` at or above those of `least`, both unsigned.
QOR_SSE2_LANE V128 AtLeast8(V128 a, V128 least) { return _mm_cmpeq_epi8(_mm_max_epu8(a, least), a); }
QOR_AVX2_LANE V256 AtLeast8(V256 a, V256 least) { return _mm256_cmpeq_epi8(_mm256_max_epu8(a, least), a); }
// All ones in the bytes of 128 and above.
QOR_SSE2_LANE V128 HighBytes(V128 a) { return _mm_cmpgt_epi8(V128{}, a); }
QOR_AVX2_LANE V256 HighBytes(V256 a) { return _mm256_cmpgt_epi8(V256{}, a); }
QOR_AVX512_LANE V512 HighBytes(V512 a) { return _mm512_movm_epi8(_mm512_movepi8_mask(a)); }
// The bytes of `a` at `indices`, within each 128-bit half.
QOR_SSE41_LANE V128 Shuffle8(V128 a, V128 indices) { return _mm_shuffle_epi8(a, indices); }
QOR_AVX2_LANE V256 Shuffle8(V256 a, V256 indices) { return _mm256_shuffle_epi8(a, indices); }

// `yes` where the byte mask is set, `no` elsewhere: by the mask's bits, as
// SSE2 has no byte blend.
QOR_SSE41_LANE V128 Select8(V128 no, V128 yes, V128 mask) { return _mm_blendv_epi8(no, yes, mask); }
QOR_AVX2_LANE V256 Select8(V256 no, V256 yes, V256 mask) { return _mm256_blendv_epi8(no, yes, mask); }
QOR_SSE2_LANE V128 Select(V128 no, V128 yes, V128 mask) { return Or(And(mask, yes), AndNot(mask, no)); }
QOR_AVX2_LANE V256 Select(V256 no, V256 yes, V256 mask) { return Select8(no, yes, mask); }

// The even bytes of `even` with the odd bytes (the high byte of each lane)
// of `odd`.
QOR_SSE41_LANE V128 EvenOddBytes(V128 even, V128 odd) { return Select8(odd, even, Splat16<V128>(0x00FF)); }
QOR_AVX2_LANE V256 EvenOddBytes(V256 even, V256 odd) { return Select8(odd, even, Splat16<V256>(0x00FF)); }
QOR_AVX512_LANE V512 EvenOddBytes(V512 even, V512 odd) {
    return _mm512_mask_blend_epi8(0xAAAAAAAAAAAAAAAAull, even, odd);
}

QOR_SSE2_LANE bool All(V128 byteMask) { return _mm_movemask_epi8(byteMask) == 0xFFFF; }
QOR_AVX2_LANE bool All(V256 byteMask) { return _mm256_movemask_epi8(byteMask) == -1; }
QOR_SSE2_LANE bool None(V128 byteMask) { return _mm_movemask_epi8(byteMask) == 0; }
QOR_AVX2_LANE bool None(V256 byteMask) { return _mm256_testz_si256(byteMask, byteMask); }

// The low and the high half of each 128-bit half's bytes in 16-bit lanes.
QOR_SSE2_LANE V128 WidenLow(V128 a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
QOR_AVX2_LANE V256 WidenLow(V256 a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
QOR_SSE2_LANE V128 WidenHigh(V128 a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
QOR_AVX2_LANE V256 WidenHigh(V256 a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
// Back to bytes, each 16-bit lane clamped to 0..255; undoes WidenLow/WidenHigh.
QOR_SSE2_LANE V128 Narrow(V128 low, V128 high) { return _mm_packus_epi16(low, high); }
QOR_AVX2_LANE V256 Narrow(V256 low, V256 high) { return _mm256_packus_epi16(low, high); }
QOR_AVX512_LANE V512 Narrow(V512 low, V512 high) { return _mm512_packus_epi16(low, high); }

// ---- 16-bit lanes -------------------------------------------------------------

QOR_SSE2_LANE V128 Add16(V128 a, V128 b) { return _mm_add_epi16(a, b); }
QOR_AVX2_LANE V256 Add16(V256 a, V256 b) { return _mm256_add_epi16(a, b); }
QOR_AVX512_LANE V512 Add16(V512 a, V512 b) { return _mm512_add_epi16(a, b); }
QOR_SSE2_LANE V128 AddSaturated16(V128 a, V128 b) { return _mm_adds_epi16(a, b); }
QOR_AVX2_LANE V256 AddSaturated16(V256 a, V256 b) { return _mm256_adds_epi16(a, b); }
QOR_AVX512_LANE V512 AddSaturated16(V512 a, V512 b) { return _mm512_adds_epi16(a, b); }
QOR_SSE2_LANE V128 Sub16(V128 a, V128 b) { return _mm_sub_epi16(a, b); }
QOR_AVX2_LANE V256 Sub16(V256 a, V256 b) { return _mm256_sub_epi16(a, b); }
QOR_AVX512_LANE V512 Sub16(V512 a, V512 b) { return _mm512_sub_epi16(a, b); }
QOR_SSE2_LANE V128 MulLow16(V128 a, V128 b) { return _mm_mullo_epi16(a, b); }
QOR_AVX2_LANE V256 MulLow16(V256 a, V256 b) { return _mm256_mullo_epi16(a, b); }
QOR_AVX512_LANE V512 MulLow16(V512 a, V512 b) { return _mm512_mullo_epi16(a, b); }
// The upper halves of the 32-bit products.
QOR_SSE2_LANE V128 MulHighUnsigned16(V128 a, V128 b) { return _mm_mulhi_epu16(a, b); }
QOR_AVX2_LANE V256 MulHighUnsigned16(V256 a, V256 b) { return _mm256_mulhi_epu16(a, b); }
QOR_AVX512_LANE V512 MulHighUnsigned16(V512 a, V512 b) { return _mm512_mulhi_epu16(a, b); }
QOR_SSE2_LANE V128 MulHighSigned16(V128 a, V128 b) { return _mm_mulhi_epi16(a, b); }
QOR_AVX2_LANE V256 MulHighSigned16(V256 a, V256 b) { return _mm256_mulhi_epi16(a, b); }
QOR_AVX512_LANE V512 MulHighSigned16(V512 a, V512 b) { return _mm512_mulhi_epi16(a, b); }
QOR_SSE41_LANE V128 MinUnsigned16(V128 a, V128 b) { return _mm_min_epu16(a, b); }
QOR_AVX2_LANE V256 MinUnsigned16(V256 a, V256 b) { return _mm256_min_epu16(a, b); }
QOR_AVX512_LANE V512 MinUnsigned16(V512 a, V512 b) { return _mm512_min_epu16(a, b); }
QOR_SSE2_LANE V128 SubSaturatedUnsigned16(V128 a, V128 b) { return _mm_subs_epu16(a, b); }
QOR_SSE2_LANE V128 MinSigned16(V128 a, V128 b) { return _mm_min_epi16(a, b); }
QOR_SSE2_LANE V128 MaxSigned16(V128 a, V128 b) { return _mm_max_epi16(a, b); }
QOR_SSE2_LANE V128 Equal16(V128 a, V128 b) { return _mm_cmpeq_epi16(a, b); }
QOR_AVX2_LANE V256 Equal16(V256 a, V256 b) { return _mm256_cmpeq_epi16(a, b); }
// Signed.
QOR_SSE2_LANE V128 Greater16(V128 a, V128 b) { return _mm_cmpgt_epi16(a, b); }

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
QOR_SSE2_LANE V128 ShiftRightSigned16(V128 a) {
    return _mm_srai_epi16(a, n);
}
template <int n>
QOR_AVX2_LANE V256 ShiftRightSigned16(V256 a) {
    return _mm256_srai_epi16(a, n);
}
template <int n>
QOR_AVX512_LANE V512 ShiftRightSigned16(V512 a) {
    return _mm512_srai_epi16(a, n);
}
template <int n>
QOR_SSE2_LANE V128 ShiftLeft16(V128 a) {
    return _mm_slli_epi16(a, n);
}
template <int n>
QOR_AVX2_LANE V256 ShiftLeft16(V256 a) {
    return _mm256_slli_epi16(a, n);
}
template <int n>
QOR_AVX512_LANE V512 ShiftLeft16(V512 a) {
    return _mm512_slli_epi16(a, n);
}
// By the count in the low 64 bits of n.
QOR_SSE2_LANE V128 ShiftRightBy16(V128 a, V128 n) { return _mm_srl_epi16(a, n); }
QOR_AVX2_LANE V256 ShiftRightBy16(V256 a, V128 n) { return _mm256_srl_epi16(a, n); }
QOR_AVX512_LANE V512 ShiftRightBy16(V512 a, V128 n) { return _mm512_srl_epi16(a, n); }
QOR_SSE2_LANE V128 ShiftRightSignedBy16(V128 a, V128 n) { return _mm_sra_epi16(a, n); }
QOR_AVX2_LANE V256 ShiftRightSignedBy16(V256 a, V128 n) { return _mm256_sra_epi16(a, n); }
QOR_AVX512_LANE V512 ShiftRightSignedBy16(V512 a, V128 n) { return _mm512_sra_epi16(a, n); }

}  // namespace qor

#undef QOR_SSE2_LANE
#undef QOR_SSE41_LANE
#undef QOR_AVX2_LANE
#undef QOR_AVX512_LANE

#endif
