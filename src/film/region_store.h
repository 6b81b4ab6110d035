#pragma once
// What lies behind a RegionList once it holds rectangles: the rectangles as a
// linked list in list order, each with an order label, and a grid over the
// owner's area that finds the rectangles meeting a given one without looking
// at the others. An insertion then costs what it touches, not the length of
// the list, and it allocates nothing once the store has grown to the scene.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "film/rect.h"

namespace qor {

struct RegionNode {
    Rect rect;
    int64_t order;  // increases along the list
    int32_t prev;
    int32_t next;
    uint32_t version;  // raised when the node is freed, so that its cell entries lapse
};

// What one insertion does to one old rectangle it meets.
struct RegionChange {
    int32_t node;
    int32_t kept;  // pieces of it that stay: 0, 1 or 2
    Rect pieces[2];
};

// A rectangle as a grid cell lists it: a copy of it as it was listed beside
// its node, so that a search reads the cell's own memory. Rectangles only
// shrink in place, so the copy holds the node's rectangle; an entry is left
// behind when the node shrinks out of the cell or is freed (its version no
// longer matches), and searches look past such entries.
struct CellEntry {
    Rect rect;
    int32_t node;
    uint32_t version;
};

struct RegionStore {
    std::vector<RegionNode> nodes;  // live ones are linked; the rest are on freeNodes
    std::vector<int32_t> freeNodes;
    int32_t head = -1;
    int32_t tail = -1;

    // The grid: square cells of 1 << cellShift pixels, columns x rows of them
    // over the owner's area; a rectangle is listed in every cell it met when
    // it was inserted. Coordinates beyond the grid fall into its edge cells.
    int32_t cellShift = 0;
    int32_t columns = 1;
    int32_t rows = 1;
    std::vector<std::vector<CellEntry>> cells;
    int64_t entries = 0;  // in all cells, left-behind ones included
    int32_t live = 0;     // nodes in the list

    // The list in order needs rewriting into the RegionList's array.
    bool orderStale = false;

    // Scratch of an insertion, kept so that insertions do not allocate.
    std::vector<int32_t> met;
    std::vector<RegionChange> changes;
    std::vector<Rect> inserted;
};

// Empties the store and lays its grid over an owner area of that size.
void StoreReset(RegionStore& store, int32_t width, int32_t height);

inline int32_t StoreCell(int32_t v, int32_t shift, int32_t count) {
    return std::clamp(v >> shift, 0, count - 1);
}

// Calls visit(node) for every node whose rectangle overlaps `area`, once
// each, in no particular order. Reads only, so several threads may ask at once.
template <typename Visit>
void StoreVisitOverlapping(const RegionStore& s, const Rect& area, Visit visit) {
    if (RectIsEmpty(area) || s.head < 0) return;
    const int32_t x0 = StoreCell(area.left, s.cellShift, s.columns);
    const int32_t y0 = StoreCell(area.top, s.cellShift, s.rows);
    const int32_t x1 = StoreCell(area.right - 1, s.cellShift, s.columns);
    const int32_t y1 = StoreCell(area.bottom - 1, s.cellShift, s.rows);
    // An area over most of the grid meets most rectangles: walking the list
    // sees each once, where the cells would show it once per cell.
    if (2 * int64_t{x1 - x0 + 1} * (y1 - y0 + 1) >= int64_t{s.columns} * s.rows) {
        for (int32_t node = s.head; node >= 0; node = s.nodes[node].next) {
            Rect meet = s.nodes[node].rect;
            if (RectIntersect(meet, area) == 0) visit(node);
        }
        return;
    }
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            for (const CellEntry& entry : s.cells[static_cast<size_t>(y) * s.columns + x]) {
                Rect meet = entry.rect;
                if (RectIntersect(meet, area) != 0) continue;
                const RegionNode& n = s.nodes[entry.node];
                if (n.version != entry.version) continue;
                meet = n.rect;
                if (RectIntersect(meet, area) != 0) continue;
                // A rectangle listed in several cells is reported by the one
                // holding the top-left corner of where it meets the area.
                if (StoreCell(meet.left, s.cellShift, s.columns) == x &&
                    StoreCell(meet.top, s.cellShift, s.rows) == y)
                    visit(entry.node);
            }
        }
    }
}

// Appends to `out` the nodes whose rectangles overlap `area`, in list order.
void StoreOverlapping(const RegionStore& store, const Rect& area, std::vector<int32_t>& out);

// Makes room for the given rectangles to be inserted, so that the changes
// that follow cannot fail half-way. Throws std::bad_alloc.
void StoreReserve(RegionStore& store, const Rect* inserted, int32_t count);

// The changes. A replacement lies inside the rectangle it replaces and
// touches no cell; insertions need a StoreReserve that covered them.
void StoreReplace(RegionStore& store, int32_t node, const Rect& rect);
void StoreRemove(RegionStore& store, int32_t node);
void StoreInsertAfter(RegionStore& store, int32_t node, const Rect& rect);  // node -1: at the end

// Lists every node afresh, dropping the entries left behind.
void StoreRelist(RegionStore& store);

// Writes the rectangles in list order.
void StoreCopyInOrder(const RegionStore& store, Rect* out);

}  // namespace qor
