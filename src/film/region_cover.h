#pragma once
// The union of rectangles as y-x bands: bands of rows from top to bottom,
// each with its x-spans in order, spans that touch joined, and neighbouring
// bands with the same spans made one. It covers each pixel of the union
// once, in far fewer and wider pieces than a fragmented dirty list or the
// overlapping rectangles added to one, and the bands meeting an area are
// found by search.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "film/rect.h"

namespace qor {

struct CoverSpan {
    int32_t left;
    int32_t right;
};

struct CoverBand {
    int32_t top;
    int32_t bottom;
    int32_t first;  // its spans are spans[first] .. spans[first + count - 1]
    int32_t count;
};

struct RegionCover {
    std::vector<CoverBand> bands;
    std::vector<CoverSpan> spans;
    // Where to start looking for the band of a row: blocks of 1 << blockShift
    // rows from the first band's top, each with the first band that ends
    // below the block's first row (one more entry closes the last block).
    // A binary search over all bands would wait on memory at every step once
    // composition has pushed the bands out of the caches.
    std::vector<int32_t> blockBands;
    int32_t blockShift = 0;
    // The non-empty rectangles built from, as given, and a hash table of
    // their indices (-1 where empty): a child whose own area was added is
    // dirty whole, which one look finds where a walk down the bands would
    // search every one of them.
    std::vector<Rect> given;
    std::vector<int32_t> givenTable;
    uint32_t givenMask = 0;

    // A rectangle the sweep is in: its columns and the row after its last.
    struct Live {
        int32_t left;
        int32_t right;
        int32_t bottom;
    };
    // Scratch of the sweep, kept so that building again allocates nothing
    // once the buffers have grown to the scene.
    std::vector<Rect> starting;  // by top, then by left
    std::vector<Live> live;      // those the rows the sweep is at meet, by left, at the front
    std::vector<Live> next;      // the same for the next such rows
    std::vector<CoverSpan> row;  // the spans of those rows
    std::vector<int32_t> counts;
    // The bitmap of the rows, when painting them pays, and one row of it.
    std::vector<uint64_t> rowBits;
    std::vector<uint64_t> rowWords;
};

// Makes `cover` the bands of the union of the rectangles of every group,
// which may overlap (empty ones add nothing).
void CoverBuild(RegionCover& cover, std::initializer_list<std::span<const Rect>> groups);
inline void CoverBuild(RegionCover& cover, const Rect* rects, int32_t count) {
    CoverBuild(cover, {std::span<const Rect>(rects, count > 0 ? static_cast<size_t>(count) : 0)});
}

// Pixels in the union.
int64_t CoverArea(const RegionCover& cover);

// The bounding box of the union; empty when the union is.
Rect CoverBounds(const RegionCover& cover);

// The first band that ends below row y, or the end of the bands.
const CoverBand* CoverFirstBandAfter(const RegionCover& cover, int32_t y);
// The first span of the band that ends right of column x, or the band's end.
const CoverSpan* CoverFirstSpanAfter(const RegionCover& cover, const CoverBand& band, int32_t x);

// Appends to `out` the union inside `area` as disjoint pieces that together
// are exactly that part: the spans of each band clipped to the area, each
// stacked onto the piece right above it when that has the same columns, so
// that a part the union fills whole comes out as the one area. Reads only,
// so threads may ask at once.
void CoverPieces(const RegionCover& cover, const Rect& area, std::vector<Rect>& out);

}  // namespace qor
