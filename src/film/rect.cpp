/*
 * Grows one rectangle to bound another, edge by edge.
 */
#include "film/rect.h"

#include <algorithm>

namespace qor {

int32_t RectUnion(Rect& dst, const Rect& src) {
    // Even an empty src stretches dst: {5,5,9,9} with {0,0,0,0} becomes {0,0,9,9}.
    dst.left = std::min(dst.left, src.left);
    dst.right = std::max(dst.right, src.right);
    dst.top = std::min(dst.top, src.top);
    dst.bottom = std::max(dst.bottom, src.bottom);
    return RectIsEmpty(dst) ? -1 : 0;
}

}  // namespace qor
