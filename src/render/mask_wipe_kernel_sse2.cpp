// The mask wipe's row in spans of sixteen pixels with SSE2.
#include "render/effect_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#define QOR_LANES_INLINE [[gnu::always_inline]] inline
#include "render/mask_wipe_steps.h"

namespace qor {

void MaskWipeRowSse2(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map, int32_t width,
                     const WipeWeights& weights) {
    if (width < static_cast<int32_t>(sizeof(V128))) return MaskWipeRow(dst, old, neu, map, width, weights);
    MaskWipeSteps<V128>(dst, old, neu, map, width, weights);
}

}  // namespace qor

#endif
