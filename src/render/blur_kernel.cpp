// One blur pass over a row, in plain code: the reference that the vector
// passes must equal. The weights 4 x 115 + 51 sum to 511/512, so a picture
// that is blurred over and over slowly darkens instead of overflowing.
#include "render/effect_kernels.h"

namespace qor {

void BlurRow(uint8_t* dst, const uint8_t* up, const uint8_t* centre, const uint8_t* down, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t around = up[i] + down[i] + centre[i - 3] + centre[i + 3];
        dst[i] = static_cast<uint8_t>((115 * around + 51 * centre[i]) >> 9);
    }
}

BlurRowKernel BlurRowFor(InstructionSet set) {
#if defined(__x86_64__) || defined(__i386__)
    switch (set) {
        case InstructionSet::Avx2:
            return BlurRowAvx2;
        case InstructionSet::Sse2:
            return BlurRowSse2;
        case InstructionSet::Scalar:
            break;
    }
#else
    (void)set;
#endif
    return BlurRow;
}

}  // namespace qor
