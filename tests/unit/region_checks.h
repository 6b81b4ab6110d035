#pragma once
// Checks shared by the dirty-region tests: the list as boxes, the list a
// plain pass over every stored rectangle builds, and the grid index against
// the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "film/rect.h"
#include "film/region.h"
#include "film/region_store.h"

namespace regioncheck {

using qor::Rect;
using qor::RegionList;
using Box = std::array<int32_t, 4>;  // left, top, right, bottom; compares and prints in gtest

inline Box B(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Rect R(const Box& b) { return {b[0], b[1], b[2], b[3]}; }

inline std::vector<Box> Contents(const RegionList& list) {
    std::vector<Box> out;
    for (int32_t i = 0; i < qor::RegionCount(list); ++i) {
        Rect r;
        qor::RegionGetRect(list, i, r);
        out.push_back(B(r));
    }
    return out;
}

struct Region {
    RegionList list;
    Region() { qor::RegionInit(list); }
    ~Region() { qor::RegionDestroy(list); }
};

// The list as a plain pass over every stored rectangle builds it: each old
// rectangle classified in list order, pieces in its place, the new one last.
inline std::vector<Box> ReferenceAdd(std::vector<Box> list, Rect n, const Rect& bounds) {
    if (qor::RectIntersect(n, {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top}) != 0)
        return list;
    std::vector<Box> out;
    for (const Box& old : list) {
        Rect e = R(old);
        const int32_t code = qor::RectClassify(n, e);
        if (code == 15) return list;
        if (code == 16) {
            out.push_back(old);
        } else if (code == 7 || code == 11 || code == 13 || code == 14) {
            if (n.left < e.left)
                n.right = e.left;
            else if (n.right > e.right)
                n.left = e.right;
            else if (n.top < e.top)
                n.bottom = e.top;
            else
                n.top = e.bottom;
            out.push_back(old);
        } else if (code != 0) {
            Rect x = e;
            if (code == 3 || code == 12) {
                if (e.left < n.left || e.right > n.right)
                    e.right = n.left, x.left = n.right;
                else
                    e.bottom = n.top, x.top = n.bottom;
            } else {
                if (e.top <= n.top)
                    e.bottom = n.top, x.top = n.top;
                else
                    e.top = n.bottom, x.bottom = std::min(n.bottom, x.bottom);
                if (e.left <= n.left)
                    x.right = n.left;
                else
                    x.left = n.right;
            }
            if (!qor::RectIsEmpty(e)) out.push_back(B(e));
            if (!qor::RectIsEmpty(x)) out.push_back(B(x));
        }
    }
    out.push_back(B(n));
    return out;
}

// The grid lists every rectangle of the list, as it now stands, exactly once
// in each cell it meets and nowhere else, and a rectangle over few cells
// knows where its entries are.
inline void ExpectIndexExact(const RegionList& list) {
    if (qor::RegionCount(list) == 0) return;  // the store is emptied by the next addition
    const qor::RegionStore& s = *list.store;
    size_t listed = 0;
    for (int32_t node = s.head; node >= 0; node = s.nodes[node].next) {
        const Rect& r = s.nodes[node].rect;
        const int32_t x0 = qor::StoreCell(r.left, s.cellShift, s.columns);
        const int32_t x1 = qor::StoreCell(r.right - 1, s.cellShift, s.columns);
        const int32_t y0 = qor::StoreCell(r.top, s.cellShift, s.rows);
        const int32_t y1 = qor::StoreCell(r.bottom - 1, s.cellShift, s.rows);
        const bool tracked = (x1 - x0 + 1) * (y1 - y0 + 1) <= qor::kTrackedCells;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                const auto& cell = s.cells[static_cast<size_t>(y) * s.columns + x];
                const int32_t slot = (y - y0) * (x1 - x0 + 1) + (x - x0);
                int32_t found = 0;
                for (size_t i = 0; i < cell.size(); ++i) {
                    if (cell[i].node != node) continue;
                    ++found;
                    EXPECT_EQ(B(cell[i].rect), B(r)) << "cell " << x << ", " << y;
                    EXPECT_EQ(cell[i].slot, tracked ? slot : -1);
                    if (tracked) {
                        EXPECT_EQ(s.nodes[node].entryAt[slot], static_cast<int32_t>(i));
                    }
                }
                EXPECT_EQ(found, 1) << ::testing::PrintToString(B(r)) << " in cell " << x << ", " << y;
                ++listed;
            }
        }
    }
    size_t entries = 0;
    for (const auto& cell : s.cells) entries += cell.size();
    EXPECT_EQ(entries, listed) << "entries of rectangles no longer in the list";
    EXPECT_EQ(s.nodes.size() - s.freeNodes.size(), static_cast<size_t>(qor::RegionCount(list)))
        << "nodes neither in the list nor free";
}

}  // namespace regioncheck
