#pragma once
// One blur iteration: a pass from the picture into a work picture and a pass
// back. Passes write interior pixels only, so the work picture's border is
// the snapshot's, and a picture under 3 pixels wide or high never changes.
//
// Both passes run in one sweep down the picture, two rows at a time: work
// rows y and y + 1 are made from picture rows y - 1 to y + 2, and then
// picture rows y - 1 and y, which no later work row reads, from work rows
// y - 2 to y + 1. A pair of rows shares the loads of its two middle rows.
// So the work picture needs only four rows, which stay in cache, and its
// first and last row, which are the snapshot's; all of them hold 16-bit
// values (BlurPasses).
//
// The interior rows can be cut into bands that sweep at once, each with work
// rows of its own. A band also reads the two picture rows on either side of
// it, which its neighbours write: those are copied before the bands start.
#include <cstddef>
#include <cstdint>

#include "render/compose_threads.h"
#include "render/effect_kernels.h"
#include "render/effect_state.h"

namespace qor {

// Work rows are laid out on 64-byte lines as the picture rows are: where a
// picture row's interior (its values from the fourth on) reaches a line, a
// work row's values there start one too. The passes' steps, which go by the
// picture's lines, then split no access of either across two lines (for
// rows whose stride is a whole number of lines).
constexpr size_t kBlurWorkLineValues = 32;
constexpr size_t BlurWorkPitch(int32_t width) {
    return (static_cast<size_t>(width) * 3 + kBlurWorkLineValues - 1) / kBlurWorkLineValues *
           kBlurWorkLineValues;
}

// The scratch of a sweep in `bands` bands over a picture `width` pixels wide:
// 16-bit work values (with room to place the rows on their lines) and bytes
// of the rows copied around the bands.
constexpr size_t BlurWorkValues(int32_t width, int32_t bands) {
    return BlurWorkPitch(width) * (2 + 4 * static_cast<size_t>(bands)) + kBlurWorkLineValues;
}
constexpr size_t BlurCopiedBytes(int32_t width, int32_t bands) {
    return static_cast<size_t>(width) * 3 * 4 * static_cast<size_t>(bands);
}

// Runs work(context, b) for every band b, as RunBands does.
using BandRunner = void (*)(int32_t bands, BandWork work, void* context);

// One iteration on the part of `picture` that `snapshot` also holds, in at
// most `bands` bands that `run` runs; `work` and `copied` hold the scratch
// of that many bands over the snapshot's width.
void BlurSweep(const ColourRows& picture, const ColourRows& snapshot, const BlurPasses& passes, int32_t bands,
               uint16_t* work, uint8_t* copied, BandRunner run);

}  // namespace qor
