#pragma once
// A Film's dirty region: pairwise disjoint, non-empty rectangles in the
// owner's local coordinates, clipped to the owner's area when added.
#include <cstdint>

#include "film/rect.h"

namespace qor {

struct RegionStore;

struct RegionList {
    int32_t count;
    // The rectangles in list order, for reading; rewritten from the store
    // when a reader asks after a change. Null until the first insertion.
    Rect* rects;
    int32_t capacity;    // of rects
    RegionStore* store;  // owned: the order and the index behind the list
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

}  // namespace qor
