#include "film/region_cover_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace qor {
namespace {

// Beyond these the bitmap would not fit the caches, whatever it saves.
constexpr int64_t kMaxRowWords = 1 << 18;
constexpr int64_t kMaxColumns = 1 << 16;

int64_t WordsOf(const Rect& bounds) { return ((int64_t{bounds.right} - bounds.left) + 63) >> 6; }

// Sets the bits of `mask` in `count` words, two at a time: painting is
// bound by its stores.
void OrInto(uint64_t* words, int64_t count, uint64_t mask) {
    const __m128i pair = _mm_set1_epi64x(static_cast<int64_t>(mask));
    int64_t i = 0;
    for (; i + 2 <= count; i += 2) {
        auto* at = reinterpret_cast<__m128i*>(words + i);
        _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), pair));
    }
    if (i < count) words[i] |= mask;
}

// The spans of one row of the bitmap, `words` words from column `left`.
void AppendSpans(RegionCover& cover, const uint64_t* row, int64_t words, int32_t left) {
    bool inSpan = false;
    int32_t start = 0;
    for (int64_t w = 0; w < words; ++w) {
        // The bits still to look at, set where the row changes from what
        // the walk is in.
        uint64_t look = inSpan ? ~row[w] : row[w];
        while (look != 0) {
            const int bit = std::countr_zero(look);
            const auto x = static_cast<int32_t>(left + w * 64 + bit);
            if (inSpan) {
                cover.spans.push_back({start, x});
            } else {
                start = x;
            }
            inSpan = !inSpan;
            look = ~look & (~uint64_t{0} << bit);
        }
    }
    if (inSpan) cover.spans.push_back({start, static_cast<int32_t>(left + words * 64)});
}

}  // namespace

// Painting costs a word per row for the whole box, and the words of each
// rectangle in each of its rows; the sweep visits every live rectangle at
// every row where one starts or ends, of which there are at most two per
// rectangle. A visit costs about five words on sprites; painting is chosen
// below four, to keep the sweep where the two come close.
bool CoverRowsPay(std::span<const Rect> given, const Rect& bounds) {
    const int64_t columns = int64_t{bounds.right} - bounds.left;
    const int64_t rows = int64_t{bounds.bottom} - bounds.top;
    if (columns > kMaxColumns || rows > kMaxRowWords) return false;
    const int64_t boxWords = rows * WordsOf(bounds);
    if (boxWords > kMaxRowWords) return false;
    int64_t paint = boxWords;
    int64_t liveRows = 0;
    for (const Rect& r : given) {
        const int64_t height = int64_t{r.bottom} - r.top;
        const int64_t first = (int64_t{r.left} - bounds.left) >> 6;
        const int64_t last = (int64_t{r.right} - 1 - bounds.left) >> 6;
        paint += height * (last - first + 1);
        liveRows += height;
    }
    const int64_t eventRows = std::min(rows, 2 * static_cast<int64_t>(given.size()));
    const double sweep =
        static_cast<double>(liveRows) * static_cast<double>(eventRows) / static_cast<double>(rows);
    return static_cast<double>(paint) < 4 * sweep;
}

// The bitmap is kept by columns of words, so that painting a rectangle runs
// down consecutive words; which rows differ from the row above is worked out
// down the columns as well, and only those rows are read across.
void CoverBuildFromRows(RegionCover& cover, std::span<const Rect> given, const Rect& bounds) {
    const int64_t words = WordsOf(bounds);
    const int64_t rows = int64_t{bounds.bottom} - bounds.top;
    cover.rowBits.assign(static_cast<size_t>((words + 1) * rows), 0);
    uint64_t* const bits = cover.rowBits.data();
    for (const Rect& r : given) {
        const int64_t left = int64_t{r.left} - bounds.left;
        const int64_t right = int64_t{r.right} - bounds.left;
        const int64_t first = left >> 6;
        const int64_t last = (right - 1) >> 6;
        const int64_t top = int64_t{r.top} - bounds.top;
        const int64_t bottom = int64_t{r.bottom} - bounds.top;
        for (int64_t w = first; w <= last; ++w) {
            uint64_t mask = ~uint64_t{0};
            if (w == first) mask &= ~uint64_t{0} << (left & 63);
            if (w == last) mask &= ~uint64_t{0} >> (63 - ((right - 1) & 63));
            OrInto(bits + w * rows + top, bottom - top, mask);
        }
    }
    // After the columns, one more: the bits in which each row differs from
    // the one above (the first row differs from nothing above it).
    uint64_t* const changes = bits + words * rows;
    changes[0] = 1;
    for (int64_t w = 0; w < words; ++w) {
        const uint64_t* const column = bits + w * rows;
        for (int64_t y = 1; y < rows; ++y) changes[y] |= column[y] ^ column[y - 1];
    }
    cover.rowWords.resize(static_cast<size_t>(words));
    for (int64_t y = 0; y < rows; ++y) {
        const auto top = static_cast<int32_t>(bounds.top + y);
        if (changes[y] == 0) {
            // Like the row above: that row's band, if it has one, grows.
            if (!cover.bands.empty() && cover.bands.back().bottom == top) ++cover.bands.back().bottom;
            continue;
        }
        for (int64_t w = 0; w < words; ++w) cover.rowWords[static_cast<size_t>(w)] = bits[w * rows + y];
        const auto first = static_cast<int32_t>(cover.spans.size());
        AppendSpans(cover, cover.rowWords.data(), words, bounds.left);
        const auto count = static_cast<int32_t>(cover.spans.size()) - first;
        if (count > 0) cover.bands.push_back({top, top + 1, first, count});
    }
}

}  // namespace qor
