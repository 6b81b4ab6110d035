#pragma once
// The hot loops of the transition effects, on raw rows of colour bytes. They
// know nothing of Films: the effect routines walk the planes and hand each row
// over. Every formula works on each byte (channel) on its own.
#include <cstddef>
#include <cstdint>

#include "render/instruction_set.h"

namespace qor {

// Cross-fade of n bytes: dst = (neu * (256 - p) + old * p) >> 8 with p in
// 0..256 (256 shows old, 0 shows neu). The three give identical bytes and
// differ only in how many bytes one step handles.
using CrossfadeKernel = void (*)(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p);
void CrossfadeBytes(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p);    // 1 byte
void CrossfadeWords(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p);    // 4 bytes
void CrossfadeVectors(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p);  // 8 bytes
// The eight-byte step without vector instructions: two 64-bit words of four
// 16-bit lanes. CrossfadeVectors is this where SSE2 is missing or QOR_CPU is
// scalar.
void CrossfadeVectorsPortable(uint8_t* dst, const uint8_t* old, const uint8_t* neu, size_t n, int32_t p);

// Level fade of n bytes, p in 0..256: black at 0, unchanged at 128, white at
// 256. Eight bytes per step in 16-bit lanes.
void LevelFadeBytes(uint8_t* dst, const uint8_t* src, size_t n, int32_t p);
// Without vector instructions; LevelFadeBytes is this where SSE2 is missing
// or QOR_CPU is scalar.
void LevelFadeBytesPortable(uint8_t* dst, const uint8_t* src, size_t n, int32_t p);

// One blur pass over n channel values of a row: dst = (115 * (up + down +
// left + right) + 51 * centre) >> 9, where left and right are the values 3
// before and 3 after in `centre`'s row, which must be readable there. With
// `below` set, also the row under it: below takes the same from `centre`,
// `down` (whose values 3 before and after must be readable too) and
// `under`, which is read for nothing else. dst and below lie in none of the
// rows read. An iteration's first pass goes from the picture's bytes into
// work rows of 16-bit values (each 0..254), its second from those back into
// bytes, so the work rows are never narrowed and widened again. BlurIntoWork
// and BlurFromWork are the reference: plain code, value by value.
using BlurIntoWorkKernel = void (*)(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                                    const uint8_t* down, const uint8_t* under, size_t n);
using BlurFromWorkKernel = void (*)(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                                    const uint16_t* down, const uint16_t* under, size_t n);
void BlurIntoWork(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                  const uint8_t* down, const uint8_t* under, size_t n);
void BlurFromWork(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                  const uint16_t* down, const uint16_t* under, size_t n);
struct BlurPasses {
    BlurIntoWorkKernel intoWork;
    BlurFromWorkKernel fromWork;
};
// The passes in the vector instructions of `set` (the reference for Scalar,
// and where this build has no vector code); `set` must run here
// (InstructionSetAllowed). Every one gives the reference's values.
BlurPasses BlurPassesFor(InstructionSet set);
// The vector passes behind BlurPassesFor (x86 builds only).
void BlurIntoWorkSse2(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                      const uint8_t* down, const uint8_t* under, size_t n);
void BlurFromWorkSse2(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                      const uint16_t* down, const uint16_t* under, size_t n);
void BlurIntoWorkAvx2(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                      const uint8_t* down, const uint8_t* under, size_t n);
void BlurFromWorkAvx2(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                      const uint16_t* down, const uint16_t* under, size_t n);
void BlurIntoWorkAvx512(uint16_t* dst, uint16_t* below, const uint8_t* up, const uint8_t* centre,
                        const uint8_t* down, const uint8_t* under, size_t n);
void BlurFromWorkAvx512(uint8_t* dst, uint8_t* below, const uint16_t* up, const uint16_t* centre,
                        const uint16_t* down, const uint16_t* under, size_t n);

// What the mask wipe does with a pixel of each map value at one threshold:
// kWipeSkip leaves it, 0..256 is the weight of the new pixel.
constexpr int16_t kWipeSkip = -1;
struct WipeWeights {
    int16_t weight[256];
    // For the vector rows: each weight in four 16-bit lanes, and, with the
    // map value less one (so that 0 counts as 255), the least that every
    // value from there up is skipped, and the bound below which every value
    // takes the new pixel.
    uint64_t lanes[256];
    uint8_t skipFrom;
    uint8_t newBelow;
};
// Threshold t and soft-edge width a: map value m in 1..t turns, fully once
// t - m > a, mixed below that; 0 and values above t are skipped. Divides only
// here, once per map value, never per pixel.
void BuildWipeWeights(WipeWeights& weights, int64_t t, int32_t a);
// One row of `width` pixels. MaskWipeRow is the reference, pixel by pixel,
// with runs of skipped map values passed over in one scan.
using MaskWipeRowKernel = void (*)(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map,
                                   int32_t width, const WipeWeights& weights);
void MaskWipeRow(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map, int32_t width,
                 const WipeWeights& weights);
// The row in the vector instructions of `set`, as BlurPassesFor chooses.
MaskWipeRowKernel MaskWipeRowFor(InstructionSet set);
// The vector rows behind MaskWipeRowFor (x86 builds only).
void MaskWipeRowSse2(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map, int32_t width,
                     const WipeWeights& weights);
void MaskWipeRowAvx2(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map, int32_t width,
                     const WipeWeights& weights);

}  // namespace qor
