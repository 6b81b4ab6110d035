#include "film/region_cover.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "film/region_cover_rows.h"

namespace qor {
namespace {

bool SameSpans(const CoverSpan* a, const CoverSpan* b, int32_t count) {
    return std::equal(a, a + count, b, [](const CoverSpan& x, const CoverSpan& y) {
        return x.left == y.left && x.right == y.right;
    });
}

// The spans [first, last) of the band [top, bottom) are appended, or the
// band above grows down when it ends at `top` with the same spans.
void EmitBand(RegionCover& cover, int32_t top, int32_t bottom, const CoverSpan* first,
              const CoverSpan* last) {
    const auto count = static_cast<int32_t>(last - first);
    if (!cover.bands.empty()) {
        CoverBand& above = cover.bands.back();
        if (above.bottom == top && above.count == count &&
            SameSpans(cover.spans.data() + above.first, first, count)) {
            above.bottom = bottom;
            return;
        }
    }
    cover.bands.push_back({top, bottom, static_cast<int32_t>(cover.spans.size()), count});
    cover.spans.insert(cover.spans.end(), first, last);
}

// Sorts `from` into `to` by key(r), a top. A dirty region lies within its
// owner, so its edges span few values for their number and one counting
// pass sorts it; anything wider is compared.
template <typename Key>
void SortBy(const std::vector<Rect>& from, std::vector<Rect>& to, std::vector<int32_t>& counts, Key key) {
    to.resize(from.size());
    if (from.empty()) return;
    int32_t low = INT32_MAX;
    int32_t high = INT32_MIN;
    for (const Rect& r : from) {
        low = std::min(low, key(r));
        high = std::max(high, key(r));
    }
    const int64_t range = int64_t{high} - low;
    if (range > 4 * static_cast<int64_t>(from.size()) + 4096) {
        std::copy(from.begin(), from.end(), to.begin());
        std::sort(to.begin(), to.end(), [key](const Rect& a, const Rect& b) { return key(a) < key(b); });
        return;
    }
    counts.assign(static_cast<size_t>(range) + 1, 0);
    for (const Rect& r : from) ++counts[static_cast<size_t>(int64_t{key(r)} - low)];
    int32_t start = 0;
    for (int32_t& c : counts) start += std::exchange(c, start);
    for (const Rect& r : from)
        to[static_cast<size_t>(counts[static_cast<size_t>(int64_t{key(r)} - low)]++)] = r;
}

// The first of the `count` items from `items` whose end (a right or a
// bottom) lies after v, or the one past them. The halving is chosen without
// branches: where the answer falls follows no pattern, and each child asks
// for it in every band it crosses.
template <typename Item, typename End>
const Item* FirstEndingAfter(const Item* items, size_t count, int32_t v, End end) {
    if (count == 0) return items;
    while (count > 1) {
        const size_t half = count / 2;
        // A mask rather than a choice: compilers turn the choice back into a branch.
        items += half & (size_t{0} - static_cast<size_t>(end(items[half - 1]) <= v));
        count -= half;
    }
    return items + (end(*items) <= v);
}

// About as many blocks as bands, so that a block holds few band edges.
void IndexBlocks(RegionCover& cover) {
    cover.blockBands.clear();
    cover.blockShift = 0;
    if (cover.bands.empty()) return;
    const int64_t top = cover.bands.front().top;
    const int64_t rows = int64_t{cover.bands.back().bottom} - top;
    while ((rows >> cover.blockShift) > 2 * static_cast<int64_t>(cover.bands.size()) + 64) ++cover.blockShift;
    const int64_t blocks = (rows >> cover.blockShift) + 1;
    int32_t band = 0;
    for (int64_t k = 0; k <= blocks; ++k) {
        const int64_t y = top + (k << cover.blockShift);
        while (band < static_cast<int32_t>(cover.bands.size()) && cover.bands[band].bottom <= y) ++band;
        cover.blockBands.push_back(band);
    }
}

}  // namespace

const CoverBand* CoverFirstBandAfter(const RegionCover& cover, int32_t y) {
    const CoverBand* bands = cover.bands.data();
    if (cover.bands.empty() || y < cover.bands.front().top) return bands;
    if (y >= cover.bands.back().bottom) return bands + cover.bands.size();
    const auto block = static_cast<size_t>((int64_t{y} - cover.bands.front().top) >> cover.blockShift);
    const int32_t from = cover.blockBands[block];
    return FirstEndingAfter(bands + from, static_cast<size_t>(cover.blockBands[block + 1] - from), y,
                            [](const CoverBand& b) { return b.bottom; });
}

const CoverSpan* CoverFirstSpanAfter(const RegionCover& cover, const CoverBand& band, int32_t x) {
    return FirstEndingAfter(cover.spans.data() + band.first, static_cast<size_t>(band.count), x,
                            [](const CoverSpan& s) { return s.right; });
}

namespace {

// Whether the union holds every pixel of the (non-empty) area.
bool Holds(const RegionCover& cover, const CoverBand* band, const Rect& area) {
    const CoverBand* last = cover.bands.data() + cover.bands.size();
    for (int32_t y = area.top; band != last && band->top <= y; ++band) {
        const CoverSpan* end = cover.spans.data() + band->first + band->count;
        const CoverSpan* span = CoverFirstSpanAfter(cover, *band, area.left);
        if (span == end || span->left > area.left || span->right < area.right) return false;
        y = band->bottom;
        if (y >= area.bottom) return true;
    }
    return false;
}

uint32_t HashOf(const Rect& r) {
    uint64_t h = (uint64_t{static_cast<uint32_t>(r.left)} << 32 | static_cast<uint32_t>(r.top)) *
                 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t{static_cast<uint32_t>(r.right)} << 32 | static_cast<uint32_t>(r.bottom)) *
         0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h >> 32);
}

bool Same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Fills the table of the given rectangles, at most half full.
void HashGiven(RegionCover& cover) {
    size_t size = 16;
    while (size < 2 * cover.given.size()) size *= 2;
    cover.givenTable.assign(size, -1);
    cover.givenMask = static_cast<uint32_t>(size - 1);
    for (size_t i = 0; i < cover.given.size(); ++i) {
        const Rect& r = cover.given[i];
        uint32_t slot = HashOf(r) & cover.givenMask;
        while (cover.givenTable[slot] >= 0 && !Same(cover.given[cover.givenTable[slot]], r))
            slot = (slot + 1) & cover.givenMask;
        cover.givenTable[slot] = static_cast<int32_t>(i);
    }
}

// Children mostly ask in the order their areas were added, each a step or
// two after the last one found: those are looked at first, on memory the
// last look brought in, where the table costs a miss of the caches each time.
bool IsGiven(const RegionCover& cover, const Rect& area) {
    thread_local size_t afterLastFound = 0;
    const size_t count = cover.given.size();
    for (size_t i = afterLastFound; i < std::min(count, afterLastFound + 4); ++i) {
        if (Same(cover.given[i], area)) {
            afterLastFound = i + 1;
            return true;
        }
    }
    if (cover.givenTable.empty()) return false;
    for (uint32_t slot = HashOf(area) & cover.givenMask;; slot = (slot + 1) & cover.givenMask) {
        const int32_t i = cover.givenTable[slot];
        if (i < 0) return false;
        if (Same(cover.given[i], area)) {
            afterLastFound = static_cast<size_t>(i) + 1;
            return true;
        }
    }
}

// Those of the rectangles that start on one row, put in order by left. A
// row rarely starts more than a few.
void SortByLeft(Rect* first, Rect* last) {
    const auto byLeft = [](const Rect& a, const Rect& b) { return a.left < b.left; };
    if (last - first > 16) {
        std::sort(first, last, byLeft);
        return;
    }
    for (Rect* i = first + 1; i < last; ++i) {
        const Rect r = *i;
        Rect* j = i;
        for (; j > first && byLeft(r, j[-1]); --j) *j = j[-1];
        *j = r;
    }
}

// A sweep down the rows. At each row where rectangles start or end, one pass
// in order of left merges those starting into those still live, drops those
// that have ended and joins the columns of the rest into the spans of the
// rows from there to the next such row. Overlaps cost nothing extra: a
// column already in a span only widens it.
void SweepBands(RegionCover& cover) {
    using Live = RegionCover::Live;
    SortBy(cover.given, cover.starting, cover.counts, [](const Rect& r) { return r.top; });
    // Room for every rectangle at once, so that the pass writes without checks.
    if (cover.live.size() < cover.given.size()) {
        cover.live.resize(cover.given.size());
        cover.next.resize(cover.given.size());
        cover.row.resize(cover.given.size());
    }

    Rect* starting = cover.starting.data();
    Rect* const startingEnd = starting + cover.starting.size();
    size_t liveCount = 0;
    int32_t y = starting != startingEnd ? starting->top : 0;
    while (starting != startingEnd || liveCount > 0) {
        Rect* const startingHere = starting;
        while (starting != startingEnd && starting->top == y) ++starting;
        SortByLeft(startingHere, starting);

        // One pass in order of left keeps those still live and those
        // starting here and joins their columns into the spans.
        const Live* live = cover.live.data();
        const Live* const liveEnd = live + liveCount;
        Live* out = cover.next.data();
        CoverSpan* row = cover.row.data();
        CoverSpan span{INT32_MIN, INT32_MIN};  // empty until the first is kept
        int32_t until = starting != startingEnd ? starting->top : INT32_MAX;
        const auto keep = [&](const Live& r) {
            *out++ = r;
            until = std::min(until, r.bottom);
            if (r.left > span.right) {
                *row = span;
                row += span.left < span.right;
                span = {r.left, r.right};
            } else {
                span.right = std::max(span.right, r.right);
            }
        };
        for (const Rect* r = startingHere; r != starting; ++r) {
            for (; live != liveEnd && live->left <= r->left; ++live)
                if (live->bottom > y) keep(*live);
            keep(Live{r->left, r->right, r->bottom});
        }
        for (; live != liveEnd; ++live)
            if (live->bottom > y) keep(*live);
        liveCount = static_cast<size_t>(out - cover.next.data());
        std::swap(cover.live, cover.next);
        if (liveCount > 0) {
            *row++ = span;
            EmitBand(cover, y, until, cover.row.data(), row);
        }
        y = until;
    }
}

}  // namespace

// Many rectangles in a narrow box are painted into a bitmap of its rows;
// others are swept.
void CoverBuild(RegionCover& cover, std::initializer_list<std::span<const Rect>> groups) {
    cover.bands.clear();
    cover.spans.clear();
    cover.given.clear();
    for (std::span<const Rect> group : groups)
        for (const Rect& r : group)
            if (!RectIsEmpty(r)) cover.given.push_back(r);
    HashGiven(cover);
    Rect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Rect& r : cover.given) {
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
    }
    if (!cover.given.empty() && CoverRowsPay(cover.given, bounds)) {
        CoverBuildFromRows(cover, cover.given, bounds);
    } else {
        SweepBands(cover);
    }
    IndexBlocks(cover);
}

int64_t CoverArea(const RegionCover& cover) {
    int64_t area = 0;
    for (const CoverBand& band : cover.bands) {
        int64_t width = 0;
        for (int32_t i = band.first; i < band.first + band.count; ++i)
            width += int64_t{cover.spans[i].right} - cover.spans[i].left;
        area += width * (int64_t{band.bottom} - band.top);
    }
    return area;
}

void CoverPieces(const RegionCover& cover, const Rect& area, std::vector<Rect>& out) {
    if (RectIsEmpty(area)) return;
    // Most children lie where all is dirty: one look at what was added, or
    // one down the bands, settles it.
    if (IsGiven(cover, area)) {
        out.push_back(area);
        return;
    }
    const CoverBand* band = CoverFirstBandAfter(cover, area.top);
    const CoverBand* last = cover.bands.data() + cover.bands.size();
    if (Holds(cover, band, area)) {
        out.push_back(area);
        return;
    }
    // The pieces of the band above, as indices into `out`, by left.
    thread_local std::vector<size_t> above;
    thread_local std::vector<size_t> current;
    above.clear();
    int32_t aboveBottom = 0;
    for (; band != last && band->top < area.bottom; ++band) {
        const int32_t top = std::max(band->top, area.top);
        const int32_t bottom = std::min(band->bottom, area.bottom);
        if (top != aboveBottom) above.clear();
        current.clear();
        size_t a = 0;
        const CoverSpan* end = cover.spans.data() + band->first + band->count;
        const CoverSpan* span = CoverFirstSpanAfter(cover, *band, area.left);
        for (; span != end && span->left < area.right; ++span) {
            const int32_t left = std::max(span->left, area.left);
            const int32_t right = std::min(span->right, area.right);
            while (a < above.size() && out[above[a]].left < left) ++a;
            if (a < above.size() && out[above[a]].left == left && out[above[a]].right == right) {
                out[above[a]].bottom = bottom;
                current.push_back(above[a++]);
            } else {
                current.push_back(out.size());
                out.push_back(Rect{left, top, right, bottom});
            }
        }
        std::swap(above, current);
        aboveBottom = bottom;
    }
}

Rect CoverBounds(const RegionCover& cover) {
    if (cover.bands.empty()) return Rect{0, 0, 0, 0};
    Rect bounds{INT32_MAX, cover.bands.front().top, INT32_MIN, cover.bands.back().bottom};
    for (const CoverBand& band : cover.bands) {
        bounds.left = std::min(bounds.left, cover.spans[band.first].left);
        bounds.right = std::max(bounds.right, cover.spans[band.first + band.count - 1].right);
    }
    return bounds;
}

}  // namespace qor
