#pragma once
// What lies behind a RegionList once it holds rectangles: the rectangles as a
// linked list in list order, each with an order label, and a grid over the
// owner's area that finds the rectangles meeting a given one without looking
// at the others. An insertion then costs what it touches, not the length of
// the list, and it allocates nothing once the store has grown to the scene.
// Beside them, the rectangles added and not inserted yet.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "film/rect.h"

namespace qor {

// A rectangle over at most this many grid cells knows where its entry in
// each of them sits, so that changing it searches no cell.
constexpr int32_t kTrackedCells = 4;

struct RegionNode {
    Rect rect;
    int64_t order;  // increases along the list
    int32_t prev;
    int32_t next;
    int32_t entryAt[kTrackedCells];  // in each of its cells, in row order, when tracked
};

// What one insertion does to one old rectangle it meets.
struct RegionChange {
    int32_t node;
    int32_t kept;  // pieces of it that stay: 0, 1 or 2
    Rect pieces[2];
    int32_t second;  // the node made for the second piece, once it is
};

// A rectangle as a grid cell lists it. Every change to a node's rectangle is
// made in its entries too, so a search reads only the cell's own memory.
struct CellEntry {
    Rect rect;
    int32_t node;
    int32_t slot;  // which of the node's cells this is, in row order; -1 when it is not tracked
};

struct RegionStore {
    std::vector<RegionNode> nodes;  // live ones are linked; the rest are on freeNodes
    std::vector<int32_t> freeNodes;
    int32_t head = -1;
    int32_t tail = -1;

    // The grid: square cells of 1 << cellShift pixels, columns x rows of them
    // over the owner's area; a rectangle is listed in every cell it meets.
    // Coordinates beyond the grid fall into its edge cells.
    int32_t cellShift = 0;
    int32_t columns = 1;
    int32_t rows = 1;
    std::vector<std::vector<CellEntry>> cells;

    // The list in order needs rewriting into the RegionList's array.
    bool orderStale = false;

    // Added since the list was last worked out, clipped, in order of addition.
    std::vector<Rect> added;
    // The bounding box of everything added since the list was last empty.
    Rect addedBounds{};
    // The owner's size when the first rectangle came to the empty list: the
    // grid is laid over it when that rectangle is inserted.
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;

    // Scratch of an insertion, kept so that insertions do not allocate.
    std::vector<int32_t> met;
    std::vector<RegionChange> changes;
};

// Empties the store and lays its grid over an owner area of that size.
void StoreReset(RegionStore& store, int32_t width, int32_t height);

inline int32_t StoreCell(int32_t v, int32_t shift, int32_t count) {
    return std::clamp(v >> shift, 0, count - 1);
}

// Appends take(rect, node) to `out` for every node whose rectangle overlaps
// `area`, once each: in list order when it returns true, else in no
// particular order. Reads only, so several threads may ask at once.
template <typename T, typename Take>
bool StoreCollectOverlapping(const RegionStore& s, const Rect& area, std::vector<T>& out, Take take) {
    if (RectIsEmpty(area) || s.head < 0) return true;
    const int32_t x0 = StoreCell(area.left, s.cellShift, s.columns);
    const int32_t y0 = StoreCell(area.top, s.cellShift, s.rows);
    const int32_t x1 = StoreCell(area.right - 1, s.cellShift, s.columns);
    const int32_t y1 = StoreCell(area.bottom - 1, s.cellShift, s.rows);
    // An area over most of the grid meets most rectangles: walking the list
    // sees each once, where the cells would show it once per cell.
    if (2 * int64_t{x1 - x0 + 1} * (y1 - y0 + 1) >= int64_t{s.columns} * s.rows) {
        for (int32_t node = s.head; node >= 0; node = s.nodes[node].next) {
            const Rect& r = s.nodes[node].rect;
            if (r.left < area.right && r.right > area.left && r.top < area.bottom && r.bottom > area.top)
                out.push_back(take(r, node));
        }
        return true;
    }
    size_t listed = 0;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) listed += s.cells[static_cast<size_t>(y) * s.columns + x].size();
    size_t found = out.size();
    out.resize(found + listed);
    T* write = out.data();
    for (int32_t y = y0; y <= y1; ++y) {
        // A rectangle listed in several cells is taken by the one holding the
        // top-left corner of where it meets the area: the first cell of the
        // area's row or column, or else the cell where the rectangle starts.
        // The top edge then lies in [fromTop, area.bottom), which is never
        // empty: one unsigned comparison tests both ends.
        const uint32_t fromTop = y == y0 ? uint32_t{1} << 31 : static_cast<uint32_t>(y << s.cellShift);
        const uint32_t topsBelow = static_cast<uint32_t>(area.bottom) - fromTop;
        for (int32_t x = x0; x <= x1; ++x) {
            const uint32_t fromLeft = x == x0 ? uint32_t{1} << 31 : static_cast<uint32_t>(x << s.cellShift);
            const uint32_t leftsBelow = static_cast<uint32_t>(area.right) - fromLeft;
            // Without branches: which entries meet the area is not predictable.
            for (const CellEntry& e : s.cells[static_cast<size_t>(y) * s.columns + x]) {
                const Rect& r = e.rect;
                const bool hit = (static_cast<uint32_t>(r.left) - fromLeft < leftsBelow) &
                                 (static_cast<uint32_t>(r.top) - fromTop < topsBelow) &
                                 (r.right > area.left) & (r.bottom > area.top);
                write[found] = take(r, e.node);
                found += hit;
            }
        }
    }
    out.resize(found);
    return false;
}

// Appends to `out` the nodes whose rectangles overlap `area`; true when they
// come in list order.
bool StoreOverlapping(const RegionStore& store, const Rect& area, std::vector<int32_t>& out);
// Puts the nodes in list order.
void StoreSortInListOrder(const RegionStore& store, std::vector<int32_t>& nodes);

// The changes. Only an insertion can fail (std::bad_alloc), and then it
// leaves the store as it was; a replacement lies inside the rectangle it
// replaces. An insertion after node -1 goes at the end.
int32_t StoreInsertAfter(RegionStore& store, int32_t node, const Rect& rect);
void StoreReplace(RegionStore& store, int32_t node, const Rect& rect);
void StoreRemove(RegionStore& store, int32_t node);
// Removes every node but the last at once.
void StoreKeepOnlyLast(RegionStore& store);

// Writes the rectangles in list order.
void StoreCopyInOrder(const RegionStore& store, Rect* out);

}  // namespace qor
