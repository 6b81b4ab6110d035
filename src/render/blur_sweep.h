#pragma once
// One blur iteration: a pass from the picture into a work picture and a pass
// back. Passes write interior pixels only, so the work picture's border is
// the snapshot's, and a picture under 3 pixels wide or high never changes.
//
// Both passes run in one sweep down the picture: work row y is made from
// picture rows y - 1 to y + 1, and then picture row y - 1, which no later
// work row reads, from work rows y - 2 to y. So the work picture needs only
// three rows, which stay in cache, and its first and last row, which are the
// snapshot's; all five hold 16-bit values (BlurPasses).
#include <cstddef>
#include <cstdint>

#include "render/effect_kernels.h"
#include "render/effect_state.h"

namespace qor {

// The work rows of a sweep over a picture `width` pixels wide.
constexpr size_t BlurWorkValues(int32_t width) { return static_cast<size_t>(width) * 3 * 5; }

// One iteration on the part of `picture` that `snapshot` also holds. `work`
// holds BlurWorkValues(snapshot width) values.
void BlurSweep(const ColourRows& picture, const ColourRows& snapshot, uint16_t* work,
               const BlurPasses& passes);

}  // namespace qor
