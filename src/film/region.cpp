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
bool ReserveArray(const RegionList& list, int64_t count) {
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

// The list as worked out so far, in order.
const Rect* ListedRects(const RegionList& list) {
    if (list.count <= 0) return nullptr;
    if (list.store->orderStale) {
        StoreCopyInOrder(*list.store, list.rects);
        list.store->orderStale = false;
    }
    return list.rects;
}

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

// The old rectangles that the new one N meets are found through the store's
// grid; all others are disjoint from N (and from whatever is trimmed of it),
// so they keep their place. Each one met is classified against the current N
// as in a pass over the whole list, the changes are collected first and made
// only when no stored rectangle covers N.
void Insert(const RegionList& list, RegionStore& store, Rect n) {
    // On allocation failure the list stays as it was: the area is then
    // missing from the next redraw, which is better than losing the list.
    if (list.count <= 0) StoreReset(store, store.gridWidth, store.gridHeight);
    try {
        store.met.clear();
        const bool inListOrder = StoreOverlapping(store, n, store.met);
        Plan plan = PlanChanges(store, inListOrder, n);
        if (plan == Plan::kNeedsListOrder) {
            StoreSortInListOrder(store, store.met);
            plan = PlanChanges(store, true, n);
        }
        if (plan == Plan::kCovered) return;
        int64_t count = list.count + 1;
        for (const RegionChange& c : store.changes) count += c.kept - 1;
        if (!ReserveArray(list, count)) return;
        if (!InsertPieces(store, n)) return;
        // N swallowing a long list: emptying every cell costs less than
        // taking each rectangle out of the two or so cells it meets.
        if (count == 1 && 2 * static_cast<size_t>(list.count) >= store.cells.size()) {
            StoreKeepOnlyLast(store);
        } else {
            for (const RegionChange& c : store.changes) {
                if (c.kept == 0) {
                    StoreRemove(store, c.node);
                } else {
                    StoreReplace(store, c.node, c.pieces[0]);
                }
            }
        }
        list.count = static_cast<int32_t>(count);
    } catch (const std::bad_alloc&) {
    }
}

// The rectangles added since go in, in the order they came.
void WorkOut(const RegionList& list) {
    RegionStore* store = list.store;
    if (store == nullptr || store->added.empty()) return;
    for (const Rect& n : store->added) Insert(list, *store, n);
    store->added.clear();
}

bool Holds(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Whether inserting n leaves the list as n alone, whatever the list holds
// within `held`, the bounding box of its union. Every rectangle of the list
// lies inside n then, and one that shares three of n's edges would trim n
// and stay; if `held` reaches at most two of them, none does.
bool Swallows(const Rect& n, const Rect& held) {
    if (!Holds(n, held)) return false;
    const int32_t shared =
        (n.left == held.left) + (n.top == held.top) + (n.right == held.right) + (n.bottom == held.bottom);
    return shared <= 2;
}

// The rectangle of a list that is one rectangle, else null.
const Rect* LoneRect(const RegionList& list, const RegionStore& store) {
    if (list.count <= 0 && store.added.size() == 1) return &store.added.front();
    if (list.count == 1 && store.added.empty()) return &store.nodes[store.head].rect;
    return nullptr;
}

// Rectangles added and not inserted are kept up to this many beyond twice
// the list's length: the memory then stays in proportion to the list however
// long a host adds without reading, and each rectangle is still inserted
// once, in order, as a read would have done.
constexpr int64_t kAddedBeyondList = 4096;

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

int32_t RegionCount(const RegionList& list) {
    WorkOut(list);
    return list.count;
}

const Rect* RegionRects(const RegionList& list) {
    WorkOut(list);
    return ListedRects(list);
}

void RegionGetRect(const RegionList& list, int32_t i, Rect& out) {
    out = Rect{0, 0, 0, 0};
    if (i >= 0 && i < RegionCount(list)) out = ListedRects(list)[i];
}

// The array readers see is released; the store keeps its memory for the
// next rectangles and is emptied by the first of them.
void RegionClear(RegionList& list) {
    std::free(list.rects);
    list.rects = nullptr;
    list.capacity = 0;
    list.count = 0;
    if (list.store != nullptr) list.store->added.clear();
}

bool RegionIsEmpty(const RegionList& list) {
    return list.count <= 0 && (list.store == nullptr || list.store->added.empty());
}

Rect RegionBounds(const RegionList& list) {
    return RegionIsEmpty(list) ? Rect{0, 0, 0, 0} : list.store->addedBounds;
}

RegionParts RegionUnionParts(const RegionList& list) {
    RegionParts parts;
    if (list.count > 0) parts.listed = {ListedRects(list), static_cast<size_t>(list.count)};
    if (list.store != nullptr) parts.added = list.store->added;
    return parts;
}

// Records the clipped rectangle. Two cases are settled at once, as the
// insertion would settle them: a rectangle inside a list of one rectangle
// changes nothing, and one that swallows the list leaves it as that
// rectangle alone.
int32_t RegionAdd(RegionList& list, const Rect& rect, const Rect& bounds) {
    Rect n = rect;
    const Rect area{0, 0, wrap::Sub(bounds.right, bounds.left), wrap::Sub(bounds.bottom, bounds.top)};
    if (RectIntersect(n, area) != 0) return 0;
    RegionStore* store = StoreOf(list);
    if (store == nullptr) return 0;  // the area goes missing, as on any failed insertion
    const bool empty = RegionIsEmpty(list);
    if (!empty) {
        const Rect* lone = LoneRect(list, *store);
        if (lone != nullptr && Holds(*lone, n)) return 0;
    }
    const bool swallows = empty || Swallows(n, store->addedBounds);
    try {
        if (swallows) store->added.clear();  // keeps its memory: what it held is never lost to a failure
        store->added.push_back(n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (swallows) {
        list.count = 0;
        store->addedBounds = n;
        store->gridWidth = area.right;
        store->gridHeight = area.bottom;
    } else {
        RectUnion(store->addedBounds, n);
    }
    if (static_cast<int64_t>(store->added.size()) > kAddedBeyondList + 2 * int64_t{list.count}) WorkOut(list);
    return 0;
}

int32_t RegionAddList(RegionList& dst, const RegionList& src, const Rect& offset, const Rect& bounds) {
    // Copies first: offset and bounds may live in records the additions touch,
    // and src may be dst itself, which each addition changes.
    const int32_t count = RegionCount(src);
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
