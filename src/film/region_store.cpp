#include "film/region_store.h"

#include <algorithm>

namespace qor {
namespace {

// Cells of at least 16 pixels, fewer than 32 of them along either side.
constexpr int32_t kMinCellShift = 4;
constexpr int32_t kMaxCellsPerSide = 32;

// Order labels leave this much room between neighbours, so a piece can be
// put between two of them many times before the list is relabelled.
constexpr int64_t kOrderGap = int64_t{1} << 24;

struct CellSpan {
    int32_t x0, y0, x1, y1;  // inclusive
};

// The cells a non-empty rectangle meets. Inlined: every change asks, and a
// call costs as much as the answer.
[[gnu::always_inline]] inline CellSpan CellsOf(const RegionStore& s, const Rect& r) {
    return {StoreCell(r.left, s.cellShift, s.columns), StoreCell(r.top, s.cellShift, s.rows),
            StoreCell(r.right - 1, s.cellShift, s.columns), StoreCell(r.bottom - 1, s.cellShift, s.rows)};
}

size_t CellIndex(const RegionStore& s, int32_t x, int32_t y) {
    return static_cast<size_t>(y) * s.columns + x;
}

template <typename Visit>
void ForEachCell(RegionStore& s, const CellSpan& c, Visit visit) {
    for (int32_t y = c.y0; y <= c.y1; ++y)
        for (int32_t x = c.x0; x <= c.x1; ++x) visit(s.cells[CellIndex(s, x, y)], x, y);
}

bool Tracked(const CellSpan& c) { return (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) <= kTrackedCells; }

int32_t SlotOf(const CellSpan& c, int32_t x, int32_t y) {
    return (y - c.y0) * (c.x1 - c.x0 + 1) + (x - c.x0);
}

// Where the node's entry sits in cell (x, y) of its span.
size_t EntryIndex(const RegionStore& s, int32_t node, const CellSpan& span, int32_t x, int32_t y,
                  const std::vector<CellEntry>& cell) {
    if (Tracked(span)) return static_cast<size_t>(s.nodes[node].entryAt[SlotOf(span, x, y)]);
    size_t i = 0;
    while (cell[i].node != node) ++i;
    return i;
}

void Place(RegionStore& s, std::vector<CellEntry>& cell, size_t i, const CellEntry& entry) {
    cell[i] = entry;
    if (entry.slot >= 0) s.nodes[entry.node].entryAt[entry.slot] = static_cast<int32_t>(i);
}

// Order within a cell does not matter: the last entry fills the gap.
void Unlist(RegionStore& s, std::vector<CellEntry>& cell, size_t i) {
    if (i + 1 < cell.size()) Place(s, cell, i, cell.back());
    cell.pop_back();
}

// Lists the node in every cell it meets; on failure it is listed nowhere.
void List(RegionStore& s, int32_t node) {
    RegionNode& n = s.nodes[node];
    const CellSpan span = CellsOf(s, n.rect);
    const bool tracked = Tracked(span);
    int32_t listed = 0;  // cells so far, in row order, as the slots count them
    try {
        ForEachCell(s, span, [&](std::vector<CellEntry>& cell, int32_t, int32_t) {
            if (tracked) n.entryAt[listed] = static_cast<int32_t>(cell.size());
            cell.push_back({n.rect, node, tracked ? listed : -1});
            ++listed;
        });
    } catch (const std::bad_alloc&) {
        // The entries already made are the last of their cells.
        ForEachCell(s, span, [&listed](std::vector<CellEntry>& cell, int32_t, int32_t) {
            if (listed-- > 0) cell.pop_back();
        });
        throw;
    }
}

// A node taken off the free list or made anew. Keeps room for every node on
// the free list, so that freeing one never allocates.
int32_t NewNode(RegionStore& s) {
    if (!s.freeNodes.empty()) {
        const int32_t node = s.freeNodes.back();
        s.freeNodes.pop_back();
        return node;
    }
    if (s.freeNodes.capacity() <= s.nodes.size()) s.freeNodes.reserve(2 * s.nodes.size() + 16);
    s.nodes.push_back({});
    return static_cast<int32_t>(s.nodes.size() - 1);
}

void Relabel(RegionStore& s) {
    int64_t order = 0;
    for (int32_t n = s.head; n >= 0; n = s.nodes[n].next, order += kOrderGap) s.nodes[n].order = order;
}

// A label between the node and the one after it; relabels when there is
// no room left.
int64_t OrderAfter(RegionStore& s, int32_t node) {
    if (node < 0) return 0;
    const int32_t next = s.nodes[node].next;
    if (next < 0) {
        if (s.nodes[node].order > INT64_MAX - kOrderGap) Relabel(s);
        return s.nodes[node].order + kOrderGap;
    }
    if (s.nodes[next].order - s.nodes[node].order < 2) Relabel(s);
    return s.nodes[node].order + (s.nodes[next].order - s.nodes[node].order) / 2;
}

}  // namespace

void StoreReset(RegionStore& s, int32_t width, int32_t height) {
    s.nodes.clear();
    s.freeNodes.clear();
    s.head = s.tail = -1;
    s.orderStale = false;
    int32_t shift = kMinCellShift;
    while (shift < 30 && (std::max(width, height) >> shift) >= kMaxCellsPerSide) ++shift;
    // Rounded up in 64 bits: an owner near the 32-bit limit must not overflow.
    const auto cellsFor = [shift](int32_t extent) {
        return std::max(1, static_cast<int32_t>((int64_t{extent} + (int64_t{1} << shift) - 1) >> shift));
    };
    const int32_t columns = cellsFor(width);
    const int32_t rows = cellsFor(height);
    if (shift != s.cellShift || columns != s.columns || rows != s.rows) {
        s.cellShift = shift;
        s.columns = columns;
        s.rows = rows;
        s.cells.assign(static_cast<size_t>(columns) * rows, {});
    } else {
        for (auto& cell : s.cells) cell.clear();
    }
}

bool StoreOverlapping(const RegionStore& s, const Rect& area, std::vector<int32_t>& out) {
    return StoreCollectOverlapping(s, area, out, [](const Rect&, int32_t node) { return node; });
}

void StoreSortInListOrder(const RegionStore& s, std::vector<int32_t>& nodes) {
    const auto before = [&s](int32_t a, int32_t b) { return s.nodes[a].order < s.nodes[b].order; };
    // An insertion meets a handful of rectangles, which sort fastest in place.
    if (nodes.size() > 24) {
        std::sort(nodes.begin(), nodes.end(), before);
        return;
    }
    for (size_t i = 1; i < nodes.size(); ++i) {
        const int32_t node = nodes[i];
        size_t j = i;
        for (; j > 0 && before(node, nodes[j - 1]); --j) nodes[j] = nodes[j - 1];
        nodes[j] = node;
    }
}

// The cells of the new rectangle are among those of the old one: their
// entries take the new rectangle, the others are dropped.
void StoreReplace(RegionStore& s, int32_t node, const Rect& rect) {
    const CellSpan before = CellsOf(s, s.nodes[node].rect), after = CellsOf(s, rect);
    const bool tracked = Tracked(after);
    int32_t entryAt[kTrackedCells];  // the node's own places stay as they were until all are read
    ForEachCell(s, before, [&](std::vector<CellEntry>& cell, int32_t x, int32_t y) {
        const size_t i = EntryIndex(s, node, before, x, y, cell);
        if (x < after.x0 || x > after.x1 || y < after.y0 || y > after.y1) {
            Unlist(s, cell, i);
            return;
        }
        const int32_t slot = tracked ? SlotOf(after, x, y) : -1;
        cell[i] = {rect, node, slot};
        if (tracked) entryAt[slot] = static_cast<int32_t>(i);
    });
    RegionNode& n = s.nodes[node];
    n.rect = rect;
    if (tracked) std::copy(entryAt, entryAt + kTrackedCells, n.entryAt);
    s.orderStale = true;
}

void StoreRemove(RegionStore& s, int32_t node) {
    const CellSpan span = CellsOf(s, s.nodes[node].rect);
    ForEachCell(s, span, [&](std::vector<CellEntry>& cell, int32_t x, int32_t y) {
        Unlist(s, cell, EntryIndex(s, node, span, x, y, cell));
    });
    RegionNode& n = s.nodes[node];
    (n.prev >= 0 ? s.nodes[n.prev].next : s.head) = n.next;
    (n.next >= 0 ? s.nodes[n.next].prev : s.tail) = n.prev;
    s.freeNodes.push_back(node);  // within the room NewNode keeps
    s.orderStale = true;
}

void StoreKeepOnlyLast(RegionStore& s) {
    const int32_t last = s.tail;
    s.freeNodes.clear();
    for (int32_t node = 0; node < static_cast<int32_t>(s.nodes.size()); ++node)
        if (node != last) s.freeNodes.push_back(node);  // within the room NewNode keeps
    for (auto& cell : s.cells) cell.clear();
    RegionNode& n = s.nodes[last];
    n.prev = n.next = -1;
    n.order = 0;
    s.head = s.tail = last;
    List(s, last);  // allocates nothing: each of its cells held its entry until now
    s.orderStale = true;
}

int32_t StoreInsertAfter(RegionStore& s, int32_t after, const Rect& rect) {
    const int32_t node = NewNode(s);
    s.nodes[node].rect = rect;
    try {
        List(s, node);
    } catch (const std::bad_alloc&) {
        s.freeNodes.push_back(node);
        throw;
    }
    if (after < 0) after = s.tail;
    const int32_t next = after >= 0 ? s.nodes[after].next : s.head;
    RegionNode& n = s.nodes[node];
    n.order = OrderAfter(s, after);
    n.prev = after;
    n.next = next;
    (after >= 0 ? s.nodes[after].next : s.head) = node;
    (next >= 0 ? s.nodes[next].prev : s.tail) = node;
    s.orderStale = true;
    return node;
}

void StoreCopyInOrder(const RegionStore& s, Rect* out) {
    for (int32_t n = s.head; n >= 0; n = s.nodes[n].next) *out++ = s.nodes[n].rect;
}

}  // namespace qor
