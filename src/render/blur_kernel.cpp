// The blur passes in plain code: the reference that the vector passes must
// equal. The weights 4 x 115 + 51 sum to 511/512, so a picture that is
// blurred over and over slowly darkens instead of overflowing.
#include "render/effect_kernels.h"

namespace qor {
namespace {

template <typename Target, typename Source>
void BlurValues(Target* dst, const Source* up, const Source* centre, const Source* down, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t around = up[i] + down[i] + centre[i - 3] + centre[i + 3];
        dst[i] = static_cast<Target>((115 * around + 51 * centre[i]) >> 9);
    }
}

template <typename Target, typename Source>
void BlurRows(Target* dst, Target* below, const Source* up, const Source* centre, const Source* down,
              const Source* under, size_t n) {
    BlurValues(dst, up, centre, down, n);
    if (below != nullptr) BlurValues(below, centre, down, under, n);
}

}  // namespace

void BlurIntoWork(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                  const uint8_t* down, const uint8_t* under, size_t n) {
    BlurRows(dst, below, up, centre, down, under, n);
}

void BlurFromWork(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                  const uint16_t* down, const uint16_t* under, size_t n) {
    BlurRows(dst, below, up, centre, down, under, n);
}

BlurPasses BlurPassesFor(InstructionSet set) {
#if defined(__x86_64__) || defined(__i386__)
    switch (set) {
        case InstructionSet::Avx512:
            return {BlurIntoWorkAvx512, BlurFromWorkAvx512};
        case InstructionSet::Avx2:
            return {BlurIntoWorkAvx2, BlurFromWorkAvx2};
        case InstructionSet::Sse2:
            return {BlurIntoWorkSse2, BlurFromWorkSse2};
        case InstructionSet::Scalar:
            break;
    }
#else
    (void)set;
#endif
    return {BlurIntoWork, BlurFromWork};
}

}  // namespace qor
