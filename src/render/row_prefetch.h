#pragma once
// Asking for the rows of a composition step before they are reached.
//
// The rows of an area lie a stride apart, and a short row (a small sprite, a
// dirty tile) ends before the processor's own prefetching has learnt it: a
// step over many small areas would wait on memory at every row, at the first
// rows of each area most of all. So the first rows of the planes a step
// reads are asked for before the first row is worked, and, while the rows are
// short, each further row a fixed amount of work ahead.
//
// Rows of middling length (a large sprite: 1620 bytes of colour at 540
// pixels) are still too short for the processor to run far enough ahead
// of a step that reads several planes out of memory, so they are asked for
// whole, each some rows ahead. They are asked for without being kept in the
// caches beyond their use: a large source is read once a frame and would
// only push out the picture being composed, which the next children and the
// copy to the host read again. Long rows (a whole frame's width) are
// streamed by the processor itself once it has seen their start; asking for
// them again only costs time.
//
// Everything here is inlined on purpose: the compiler takes a function that
// only prefetches for one without effect and drops the calls to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qor {

// Asks for each cache line of the `bytes` bytes (at least one) from `p` once:
// for reading, or with kWrite 1 for writing; kLocality 0 for data that is
// not to stay in the caches once used, 3 (the default) to keep it.
template <int kWrite = 0, int kLocality = 3>
[[gnu::always_inline]] inline void PrefetchLines(const uint8_t* p, size_t bytes) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    for (uintptr_t line = start & ~uintptr_t{63}; line < start + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), kWrite, kLocality);
}

class RowPrefetch {
  public:
    // How far ahead rows are asked for, in bytes of the row that paces the step.
    static constexpr int64_t kAheadBytes = 3072;
    // Rows up to this long are asked for one by one as the step goes.
    static constexpr int64_t kShortRowBytes = 640;
    // Bytes asked for of each short or long row: its start; the processor
    // follows the rest.
    static constexpr int64_t kAskedRowBytes = 256;
    // Rows longer than short ones and up to this long are asked for whole,
    // one by one, this many bytes of the pacing row ahead (at least two rows).
    static constexpr int64_t kWholeRowBytes = 2048;
    static constexpr int64_t kWholeAheadBytes = 6144;

    // A step of `rows` rows, paced by a plane of `rowBytes` bytes a row.
    [[gnu::always_inline]] RowPrefetch(int32_t rows, int64_t rowBytes)
        : rows_(rows),
          whole_(rowBytes > kShortRowBytes && rowBytes <= kWholeRowBytes),
          ahead_(whole_ ? RowsAhead(rows, rowBytes, kWholeAheadBytes, 2)
                        : RowsAhead(rows, rowBytes, kAheadBytes, 1)),
          oneByOne_(rowBytes <= kWholeRowBytes) {}

    // A plane the step reads: its first row, stride and bytes a row.
    [[gnu::always_inline]] void Add(const uint8_t* first, ptrdiff_t stride, int64_t rowBytes) {
        if (!first || rowBytes <= 0 || count_ == kMaxPlanes) return;
        const int64_t asked = whole_ ? rowBytes : std::min(rowBytes, kAskedRowBytes);
        planes_[count_++] = {first, stride, static_cast<size_t>(asked)};
    }

    // Before the first row: the rows up to `ahead`.
    [[gnu::always_inline]] void Start() {
        for (int32_t r = 0; r < ahead_ && asked_ < rows_; ++r) Ask();
    }

    // Before each row: the row `ahead` rows further on.
    [[gnu::always_inline]] void Next() {
        if (oneByOne_ && asked_ < rows_) Ask();
    }

  private:
    static constexpr int32_t kMaxPlanes = 2;  // a colour and an alpha plane

    static int32_t RowsAhead(int32_t rows, int64_t rowBytes, int64_t aheadBytes, int64_t least) {
        const int64_t ahead = std::max(aheadBytes / std::max<int64_t>(rowBytes, 1), least);
        return static_cast<int32_t>(std::min<int64_t>(ahead, std::max(rows, 1)));
    }

    struct Plane {
        const uint8_t* next;  // the next row to ask for
        ptrdiff_t stride;
        size_t asked;  // bytes asked for of each row
    };

    // Each cache line of the row's asked bytes once.
    [[gnu::always_inline]] void Ask() {
        for (int32_t p = 0; p < count_; ++p) {
            Plane& plane = planes_[p];
            if (whole_)
                PrefetchLines<0, 0>(plane.next, plane.asked);
            else
                PrefetchLines(plane.next, plane.asked);
            plane.next += plane.stride;
        }
        ++asked_;
    }

    Plane planes_[kMaxPlanes] = {};
    int32_t count_ = 0;
    int32_t rows_;
    bool whole_;
    int32_t ahead_;
    bool oneByOne_;
    int32_t asked_ = 0;
};

}  // namespace qor
