// The blur passes sixteen values at a time with SSE2.
#include "render/effect_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#define QOR_LANES_INLINE [[gnu::always_inline]] inline
#include "render/blur_steps.h"

namespace qor {

void BlurIntoWorkSse2(uint16_t* dst, const uint8_t* up, const uint8_t* centre, const uint8_t* down,
                      size_t n) {
    // Below 16 values the closing step's start in BlurSteps, n - step, would wrap around as a
    // size_t; a picture 3 pixels wide gives n = 3.
    if (n < sizeof(V128)) return BlurIntoWork(dst, up, centre, down, n);
    BlurSteps<V128>(dst, up, centre, down, n);
}

void BlurFromWorkSse2(uint8_t* dst, const uint16_t* up, const uint16_t* centre, const uint16_t* down,
                      size_t n) {
    if (n < sizeof(V128)) return BlurFromWork(dst, up, centre, down, n);
    // n counts values, not bytes: for n = 20 the steps start at 0 and 4, writing values 4 to 15
    // twice.
    BlurSteps<V128>(dst, up, centre, down, n);
}

}  // namespace qor

#endif
