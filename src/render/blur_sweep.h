#pragma once
// One blur iteration: a pass from the picture into a work picture and a pass
// back. Passes write interior pixels only, so the work picture's border is
// the snapshot's, and a picture under 3 pixels wide or high never changes.
//
// Both passes run in one sweep down the picture: work row y is made from
// picture rows y - 1 to y + 1, and then picture row y - 1, which no later
// work row reads, from work rows y - 2 to y. So the work picture needs only
// three rows, which stay in cache, beside its border rows, which are the
// snapshot's.
#include <cstdint>

#include "render/effect_kernels.h"
#include "render/effect_state.h"

namespace qor {

// One iteration on the part of `picture` that `snapshot` also holds.
// `between` holds three rows of the snapshot's width; `pass` is one of
// BlurRowFor's kernels.
void BlurSweep(const ColourRows& picture, const ColourRows& snapshot, uint8_t* between, BlurRowKernel pass);

}  // namespace qor
