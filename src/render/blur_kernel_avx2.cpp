// The blur passes thirty-two values at a time with AVX2, for processors that
// have it (asked at run time; the rest of the engine is built for plain
// x86-64).
#include "render/effect_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#define QOR_LANES_INLINE __attribute__((target("avx2"), always_inline)) inline
#include "render/blur_steps.h"

namespace qor {

__attribute__((target("avx2"))) void BlurIntoWorkAvx2(uint16_t* dst, uint16_t* below, const uint8_t* up,
                                                      const uint8_t* centre, const uint8_t* down,
                                                      const uint8_t* under, size_t n) {
    if (n < sizeof(V256)) return BlurIntoWorkSse2(dst, below, up, centre, down, under, n);
    BlurSteps<V256>(dst, below, up, centre, down, under, n);
}

__attribute__((target("avx2"))) void BlurFromWorkAvx2(uint8_t* dst, uint8_t* below, const uint16_t* up,
                                                      const uint16_t* centre, const uint16_t* down,
                                                      const uint16_t* under, size_t n) {
    if (n < sizeof(V256)) return BlurFromWorkSse2(dst, below, up, centre, down, under, n);
    BlurSteps<V256>(dst, below, up, centre, down, under, n);
}

}  // namespace qor

#endif
