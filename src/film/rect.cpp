/*
 * Merges rectangles and classifies how two of them overlap, purely by comparing edges.
 */
#include "film/rect.h"

#include <algorithm>

namespace qor {

int32_t RectUnion(Rect& dst, const Rect& src) {
    dst.left = std::min(dst.left, src.left);
    dst.right = std::max(dst.right, src.right);
    dst.top = std::min(dst.top, src.top);
    dst.bottom = std::max(dst.bottom, src.bottom);
    return RectIsEmpty(dst) ? -1 : 0;
}

int32_t RectClassify(const Rect& n, const Rect& e) {
    // Touching edges count as disjoint.
    if (n.left >= e.right || n.right <= e.left || n.top >= e.bottom || n.bottom <= e.top) return 16;
    Rect i = n;
    if (RectIntersect(i, e) != 0) return 0;
    // An edge counts when the intersection kept it: n {5, -5, 15, 5} against e {0, 0, 10, 10}
    // leaves {5, 0, 10, 5}, so 1 + 8 = 9.
    return (i.left == n.left ? 1 : 0) | (i.right == n.right ? 2 : 0) | (i.top == n.top ? 4 : 0) |
           (i.bottom == n.bottom ? 8 : 0);
}

}  // namespace qor
