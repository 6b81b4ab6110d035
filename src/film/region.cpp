#include "film/region.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "film/region_store.h"
#include "platform/wrap.h"

namespace qor {
namespace {

// N has exactly three edges inside E: cut it down to the part outside E.
void TrimNew(Rect& n, const Rect& e) {
    if (n.left < e.left) {
        n.right = e.left;
    } else if (n.right > e.right) {
        n.left = e.right;
    } else if (n.top < e.top) {
        n.bottom = e.top;
    } else {
        n.top = e.bottom;
    }
}

// Writes the remainder E' and the second piece X, skipping empty ones; the
// pieces together are E minus N.
int32_t KeepPieces(const Rect& rest, const Rect& x, Rect* out) {
    int32_t kept = 0;
    if (!RectIsEmpty(rest)) out[kept++] = rest;
    if (!RectIsEmpty(x)) out[kept++] = x;
    return kept;
}

int32_t SplitBand(Rect e, const Rect& n, Rect* out) {
    Rect x = e;
    if (e.left < n.left || e.right > n.right) {
        e.right = n.left;  // vertical band: the parts left and right of it
        x.left = n.right;
    } else {
        e.bottom = n.top;  // horizontal band: the parts above and below it
        x.top = n.bottom;
    }
    return KeepPieces(e, x, out);
}

int32_t SplitCorner(Rect e, const Rect& n, Rect* out) {
    Rect x = e;
    if (e.top <= n.top) {
        e.bottom = n.top;  // full-width strip above N
        x.top = n.top;
    } else {
        e.top = n.bottom;  // full-width strip below N
        x.bottom = n.bottom < x.bottom ? n.bottom : x.bottom;
    }
    if (e.left <= n.left) {
        x.right = n.left;  // beside N on the left, over the shared rows
    } else {
        x.left = n.right;  // beside N on the right
    }
    return KeepPieces(e, x, out);
}

// Keeps `rects` as long as the list, so that readers can have the list in
// order; false when the memory cannot be had.
bool ReserveArray(RegionList& list, int64_t count) {
    if (count <= list.capacity) return true;
    const int64_t capacity = std::max<int64_t>(count, 2 * int64_t{list.capacity});
    if (capacity > INT32_MAX) return false;
    auto* grown = static_cast<Rect*>(std::realloc(list.rects, static_cast<size_t>(capacity) * sizeof(Rect)));
    if (grown == nullptr) return false;
    list.rects = grown;
    list.capacity = static_cast<int32_t>(capacity);
    return true;
}

RegionStore* StoreOf(RegionList& list) {
    if (list.store == nullptr) list.store = new (std::nothrow) RegionStore;
    return list.store;
}

}  // namespace

void RegionInit(RegionList& list) {
    list.count = 0;
    list.rects = nullptr;
    list.capacity = 0;
    list.store = nullptr;
}

void RegionDestroy(RegionList& list) {
    RegionClear(list);
    delete list.store;
    list.store = nullptr;
}

int32_t RegionCount(const RegionList& list) { return list.count; }

const Rect* RegionRects(const RegionList& list) {
    if (list.count <= 0) return nullptr;
    if (list.store->orderStale) {
        StoreCopyInOrder(*list.store, list.rects);
        list.store->orderStale = false;
    }
    return list.rects;
}

void RegionGetRect(const RegionList& list, int32_t i, Rect& out) {
    out = Rect{0, 0, 0, 0};
    if (i >= 0 && i < list.count) out = RegionRects(list)[i];
}

// The array readers see is released; the store keeps its memory for the
// next rectangles and is emptied by the first of them.
void RegionClear(RegionList& list) {
    std::free(list.rects);
    list.rects = nullptr;
    list.capacity = 0;
    list.count = 0;
}

namespace {

enum class Plan { kChanges, kCovered, kNeedsListOrder };

// What the pass over the list does to the rectangles met, in the order
// given: the changes go to the store's scratch and N is trimmed. Out of list
// order it gives up at the first rectangle that would trim N, before
// trimming: only a trimmed N makes the outcome depend on the order.
Plan PlanChanges(RegionStore& store, bool inListOrder, Rect& n) {
    store.changes.clear();
    for (int32_t node : store.met) {
        const Rect e = store.nodes[node].rect;
        const int32_t code = RectClassify(n, e);
        switch (code) {
            case 16:  // disjoint from what is left of N
                continue;
            case 15:  // already covered: the list stays exactly as it was
                return Plan::kCovered;
            case 7:
            case 11:
            case 13:
            case 14:
                if (!inListOrder) return Plan::kNeedsListOrder;
                TrimNew(n, e);
                continue;
            default:
                break;
        }
        // Built in place: a copy would read the pieces back before their
        // stores have settled.
        RegionChange& change = store.changes.emplace_back();
        change.node = node;
        if (code == 0) {  // E lies strictly inside N
            change.kept = 0;
        } else if (code == 3 || code == 12) {
            change.kept = SplitBand(e, n, change.pieces);
        } else {
            change.kept = SplitCorner(e, n, change.pieces);
        }
    }
    return Plan::kChanges;
}

// The new rectangles of the planned changes, each second piece right after
// the old rectangle it comes from, and N at the end. They go in first, as
// they alone can fail: on failure those already in are taken out again and
// the list is as it was.
bool InsertPieces(RegionStore& store, const Rect& n) {
    std::vector<RegionChange>& changes = store.changes;
    size_t done = 0;
    try {
        for (; done < changes.size(); ++done) {
            RegionChange& c = changes[done];
            if (c.kept == 2) c.second = StoreInsertAfter(store, c.node, c.pieces[1]);
        }
        StoreInsertAfter(store, -1, n);
        return true;
    } catch (const std::bad_alloc&) {
        for (size_t i = 0; i < done; ++i)
            if (changes[i].kept == 2) StoreRemove(store, changes[i].second);
        return false;
    }
}

}  // namespace

// The old rectangles that the new one N meets are found through the store's
// grid; all others are disjoint from N (and from whatever is trimmed of it),
// so they keep their place. Each one met is classified against the current N
// as in a pass over the whole list, the changes are collected first and made
// only when no stored rectangle covers N.
int32_t RegionAdd(RegionList& list, const Rect& rect, const Rect& bounds) {
    Rect n = rect;
    const Rect area{0, 0, wrap::Sub(bounds.right, bounds.left), wrap::Sub(bounds.bottom, bounds.top)};
    if (RectIntersect(n, area) != 0) return 0;
    RegionStore* store = StoreOf(list);
    // On allocation failure the list stays as it was: the area is then
    // missing from the next redraw, which is better than losing the list.
    if (store == nullptr) return 0;
    if (list.count <= 0) StoreReset(*store, area.right, area.bottom);

    try {
        store->met.clear();
        const bool inListOrder = StoreOverlapping(*store, n, store->met);
        Plan plan = PlanChanges(*store, inListOrder, n);
        if (plan == Plan::kNeedsListOrder) {
            StoreSortInListOrder(*store, store->met);
            plan = PlanChanges(*store, true, n);
        }
        if (plan == Plan::kCovered) return 0;
        int64_t count = list.count + 1;
        for (const RegionChange& c : store->changes) count += c.kept - 1;
        if (!ReserveArray(list, count)) return 0;
        if (!InsertPieces(*store, n)) return 0;
        // N swallowing a long list: emptying every cell costs less than
        // taking each rectangle out of the two or so cells it meets.
        if (count == 1 && 2 * static_cast<size_t>(list.count) >= store->cells.size()) {
            StoreKeepOnlyLast(*store);
        } else {
            for (const RegionChange& c : store->changes) {
                if (c.kept == 0) {
                    StoreRemove(*store, c.node);
                } else {
                    StoreReplace(*store, c.node, c.pieces[0]);
                }
            }
        }
        list.count = static_cast<int32_t>(count);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

int32_t RegionAddList(RegionList& dst, const RegionList& src, const Rect& offset, const Rect& bounds) {
    // Copies first: offset and bounds may live in records the additions touch,
    // and src may be dst itself, which each addition changes.
    const int32_t count = src.count;
    const int32_t dx = offset.left;
    const int32_t dy = offset.top;
    const Rect clip = bounds;
    for (int32_t i = 0; i < count; ++i) {
        Rect r;
        RegionGetRect(src, i, r);
        r = Rect{wrap::Add(r.left, dx), wrap::Add(r.top, dy), wrap::Add(r.right, dx),
                 wrap::Add(r.bottom, dy)};
        RegionAdd(dst, r, clip);
    }
    return 0;
}

}  // namespace qor
