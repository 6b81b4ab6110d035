#pragma once
// Rectangles: left, top, right, bottom with right and bottom exclusive, in
// the layout hosts use. Empty when the width or the height is 0 or less.
#include <cstdint>

namespace qor {

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Compares instead of subtracting, so extreme coordinates cannot overflow.
inline bool RectIsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// dst becomes dst intersected with src; 0 when the result is non-empty, else -1.
// Inline: the region index and composition call it in their inner loops.
inline int32_t RectIntersect(Rect& dst, const Rect& src) {
    dst.left = dst.left > src.left ? dst.left : src.left;
    dst.right = dst.right < src.right ? dst.right : src.right;
    dst.top = dst.top > src.top ? dst.top : src.top;
    dst.bottom = dst.bottom < src.bottom ? dst.bottom : src.bottom;
    return RectIsEmpty(dst) ? -1 : 0;
}
// dst becomes the bounding box of both, empty or not; 0 / -1 as above.
int32_t RectUnion(Rect& dst, const Rect& src);
// How a new rectangle n meets an existing one e: 16 disjoint, else the sum of
// 1, 2, 4, 8 for n's left, right, top, bottom edge lying within e. Inline:
// every insertion into a dirty region asks for each rectangle it meets.
inline int32_t RectClassify(const Rect& n, const Rect& e) {
    // Touching edges count as disjoint.
    if (n.left >= e.right || n.right <= e.left || n.top >= e.bottom || n.bottom <= e.top) return 16;
    Rect i = n;
    if (RectIntersect(i, e) != 0) return 0;
    return (i.left == n.left ? 1 : 0) | (i.right == n.right ? 2 : 0) | (i.top == n.top ? 4 : 0) |
           (i.bottom == n.bottom ? 8 : 0);
}

}  // namespace qor
