#pragma once
// A Film's dirty region: pairwise disjoint, non-empty rectangles in the
// owner's local coordinates, clipped to the owner's area when added.
//
// Adding only records the clipped rectangle; the disjoint list is worked out
// from what was recorded when someone reads it as a list. Composition needs
// only the union, which it reads without that work.
#include <cstdint>
#include <span>

#include "film/rect.h"

namespace qor {

struct RegionStore;

struct RegionList {
    // The list as far as it has been worked out. Reading it as a list works
    // out the rest first, which changes no rectangle a reader sees: hence
    // mutable.
    mutable int32_t count;
    // The rectangles in list order, for reading; rewritten from the store
    // when a reader asks after a change. Null until the first insertion.
    mutable Rect* rects;
    mutable int32_t capacity;  // of rects
    // Owned: the order and the index behind the list, and the rectangles
    // added since it was last worked out.
    RegionStore* store;
};

void RegionInit(RegionList& list);
void RegionDestroy(RegionList& list);
int32_t RegionCount(const RegionList& list);
// out = rectangle i, or all zero when i is out of range.
void RegionGetRect(const RegionList& list, int32_t i, Rect& out);
// The rectangles in list order (count of them); null when there are none.
const Rect* RegionRects(const RegionList& list);
void RegionClear(RegionList& list);
// Adds rect clipped to (0, 0, bounds width, bounds height); always 0.
int32_t RegionAdd(RegionList& list, const Rect& rect, const Rect& bounds);
// Adds every rectangle of src shifted by (offset.left, offset.top); always 0.
int32_t RegionAddList(RegionList& dst, const RegionList& src, const Rect& offset, const Rect& bounds);

// The union, read without working out the list.
bool RegionIsEmpty(const RegionList& list);
// The bounding box of the union; empty when the union is.
Rect RegionBounds(const RegionList& list);
// Rectangles whose union is the list's: the part worked out, in list order,
// then those added since, in order, which may overlap it and each other.
struct RegionParts {
    std::span<const Rect> listed;
    std::span<const Rect> added;
};
RegionParts RegionUnionParts(const RegionList& list);

}  // namespace qor
