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

void List(RegionStore& s, int32_t node) {
    const Rect rect = s.nodes[node].rect;
    const CellSpan span = CellsOf(s, rect);
    const bool tracked = Tracked(span);
    RegionNode& n = s.nodes[node];
    ForEachCell(s, span, [&](std::vector<CellEntry>& cell, int32_t x, int32_t y) {
        const int32_t slot = tracked ? SlotOf(span, x, y) : -1;
        if (tracked) n.entryAt[slot] = static_cast<int32_t>(cell.size());
        cell.push_back({rect, node, slot});
    });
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

void StoreReserve(RegionStore& s, const Rect* inserted, int32_t count) {
    if (s.freeNodes.size() < static_cast<size_t>(count)) s.nodes.reserve(s.nodes.size() + count);
    s.freeNodes.reserve(s.nodes.capacity());  // every node may come free
    const size_t room = static_cast<size_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        ForEachCell(s, CellsOf(s, inserted[i]), [room](std::vector<CellEntry>& cell, int32_t, int32_t) {
            if (cell.capacity() - cell.size() < room)
                cell.reserve(std::max(cell.size() + room, 2 * cell.size()));
        });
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
    s.freeNodes.push_back(node);  // within the capacity the node once took
    s.orderStale = true;
}

void StoreInsertAfter(RegionStore& s, int32_t after, const Rect& rect) {
    if (after < 0) after = s.tail;
    const int64_t order = OrderAfter(s, after);
    int32_t node;
    if (!s.freeNodes.empty()) {
        node = s.freeNodes.back();
        s.freeNodes.pop_back();
    } else {
        node = static_cast<int32_t>(s.nodes.size());
        s.nodes.push_back({});
    }
    const int32_t next = after >= 0 ? s.nodes[after].next : s.head;
    s.nodes[node] = RegionNode{rect, order, after, next, {}};
    (after >= 0 ? s.nodes[after].next : s.head) = node;
    (next >= 0 ? s.nodes[next].prev : s.tail) = node;
    List(s, node);
    s.orderStale = true;
}

void StoreCopyInOrder(const RegionStore& s, Rect* out) {
    for (int32_t n = s.head; n >= 0; n = s.nodes[n].next) *out++ = s.nodes[n].rect;
}

}  // namespace qor
