// The blur passes sixteen values at a time with SSE2.
#include "render/effect_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

// Blurs one or two rows in 128-bit steps and gives rows under sixteen values to the plain loop,
// where the wider passes' shortest rows end up too.
#define QOR_LANES_INLINE [[gnu::always_inline]] inline
#include "render/blur_steps.h"

namespace qor {

void BlurIntoWorkSse2(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                      const uint8_t* down, const uint8_t* under, size_t n) {
    if (n < sizeof(V128)) return BlurIntoWork(dst, below, up, centre, down, under, n);
    BlurSteps<V128>(dst, below, up, centre, down, under, n);
}

void BlurFromWorkSse2(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                      const uint16_t* down, const uint16_t* under, size_t n) {
    if (n < sizeof(V128)) return BlurFromWork(dst, below, up, centre, down, under, n);
    // With n = 20 the last step starts at 4 and rewrites some values unchanged.
    BlurSteps<V128>(dst, below, up, centre, down, under, n);
}

}  // namespace qor

#endif
