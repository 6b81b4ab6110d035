// The blur passes sixty-four values at a time with AVX-512 (F and BW), for
// processors that have it (asked at run time, as for AVX2).
#include "render/effect_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

// Blurs the values of one row, or of two where below is set, in 512-bit steps, and hands rows
// shorter than one step to the AVX2 pass. An always_inline step can be inlined only into a
// function whose target covers its own, so both passes repeat this target list.
#define QOR_LANES_INLINE __attribute__((target("avx2,avx512f,avx512bw"), always_inline)) inline
#include "render/blur_steps.h"

namespace qor {

__attribute__((target("avx2,avx512f,avx512bw"))) void BlurIntoWorkAvx512(uint16_t* dst, uint16_t* below,
                                                                         const uint8_t* up,
                                                                         const uint8_t* centre,
                                                                         const uint8_t* down,
                                                                         const uint8_t* under, size_t n) {
    // BlurSteps needs n >= 64: its last step starts at n - 64, which would wrap round as a size_t
    // for a shorter row.
    if (n < sizeof(V512)) return BlurIntoWorkAvx2(dst, below, up, centre, down, under, n);
    BlurSteps<V512>(dst, below, up, centre, down, under, n);
}

__attribute__((target("avx2,avx512f,avx512bw"))) void BlurFromWorkAvx512(uint8_t* dst, uint8_t* below,
                                                                         const uint16_t* up,
                                                                         const uint16_t* centre,
                                                                         const uint16_t* down,
                                                                         const uint16_t* under, size_t n) {
    if (n < sizeof(V512)) return BlurFromWorkAvx2(dst, below, up, centre, down, under, n);
    // Here the side neighbours come from permuted loads where i >= 29 and i + 93 <= n.
    BlurSteps<V512>(dst, below, up, centre, down, under, n);
}

}  // namespace qor

#endif
