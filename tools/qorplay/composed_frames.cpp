/*
 * Scans the first frame it is given for a nonzero byte, row by row without the stride padding, and
 * passes later frames unread.
 */
#include "composed_frames.h"

#include <algorithm>
#include <cstddef>

namespace qorplay {

bool ComposedFrames::Shows(const QorPixels& px) {
    if (sawDisplay_) return true;
    sawDisplay_ = true;
    for (int32_t y = 0; y < px.height; ++y) {
        const uint8_t* row = px.bits + static_cast<size_t>(y) * px.stride;
        if (std::any_of(row, row + static_cast<size_t>(px.width) * 3, [](uint8_t b) { return b != 0; }))
            return true;
    }
    return false;
}

}  // namespace qorplay
