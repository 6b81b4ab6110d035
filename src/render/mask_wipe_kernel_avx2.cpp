// The mask wipe's row in spans of thirty-two pixels with AVX2, for
// processors that have it (asked at run time; the rest of the engine is
// built for plain x86-64).
#include "render/effect_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#define QOR_LANES_INLINE __attribute__((target("avx2"), always_inline)) inline
#include "render/mask_wipe_steps.h"

namespace qor {

__attribute__((target("avx2"))) void MaskWipeRowAvx2(uint8_t* dst, const uint8_t* old, const uint8_t* neu,
                                                     const uint8_t* map, int32_t width,
                                                     const WipeWeights& weights) {
    if (width < static_cast<int32_t>(sizeof(V256)))
        return MaskWipeRowSse2(dst, old, neu, map, width, weights);
    MaskWipeSteps<V256>(dst, old, neu, map, width, weights);
}

}  // namespace qor

#endif
