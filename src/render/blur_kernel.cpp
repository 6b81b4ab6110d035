// One blur pass over a row. The weights 4 x 115 + 51 sum to 511/512, so a
// picture that is blurred over and over slowly darkens instead of overflowing.
// The weighted sum needs 17 bits: the vector step adds the four neighbours in
// 16-bit lanes and weighs them against the centre in 32-bit pairs.
#include "render/effect_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qor {

void BlurRow(uint8_t* dst, const uint8_t* up, const uint8_t* centre, const uint8_t* down, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_set_epi16(51, 115, 51, 115, 51, 115, 51, 115);
    auto load = [&](const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i around = _mm_add_epi16(_mm_add_epi16(load(up + i), load(down + i)),
                                             _mm_add_epi16(load(centre + i - 3), load(centre + i + 3)));
        const __m128i middle = load(centre + i);
        const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(around, middle), weights), 9);
        const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(around, middle), weights), 9);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i),
                         _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t around = up[i] + down[i] + centre[i - 3] + centre[i + 3];
        dst[i] = static_cast<uint8_t>((115 * around + 51 * centre[i]) >> 9);
    }
}

}  // namespace qor
