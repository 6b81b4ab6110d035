// A child put down into the part of an area that the dirty cover holds. A
// Film under many small moving children (a background) meets the dirty area
// as hundreds of narrow spans; copied span by span with a block copy a row,
// each row is too short for the processor to learn where the next one lies,
// so the copy waits on memory at every row. A block-copied child is copied
// straight from the cover's bands instead, a whole row of the area at a time,
// each span's source rows asked for a few rows ahead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "film/film.h"
#include "film/region_cover.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "render/row_prefetch.h"

namespace qor {

namespace {

// The row order gives the bytes of the piece order only when no copy reads
// what another writes, and when each copy is a block copy.
bool CopiesByRows(const Film& parent, const Film& child) {
    if (child.composeRectFunc != OpaqueCopy || child.opacity == 0) return false;
    const PixelBuffer& src = child.image.pixels;
    const PixelBuffer& dst = parent.image.pixels;
    if (!src.bits || !dst.bits || src.bytesPerPixel == 0 || src.bytesPerPixel != dst.bytesPerPixel)
        return false;
    if (PlanesOverlap(&src, dst)) return false;
    return !(parent.type & FILMTYPE_TRANSPARENT) || !PlanesOverlap(&src, parent.image.alpha);
}

// The spans of one band that are copied, as byte offsets into a row of
// each plane.
struct SpanCopy {
    ptrdiff_t to;
    ptrdiff_t from;
    size_t bytes;
};

// The rows of a band and its copies, copies[first] .. copies[first + count - 1].
struct BandCopies {
    int32_t top;
    int32_t bottom;
    uint32_t first;
    uint32_t count;
};

struct CoverCopy {
    uint8_t* to;          // the parent's plane
    const uint8_t* from;  // the child's pixels
    ptrdiff_t toStride;
    ptrdiff_t fromStride;
    int64_t dy;  // the child's row of the parent's row 0
    std::vector<BandCopies> bands;
    std::vector<SpanCopy> copies;
};

// The copies of every span of the cover within `fit`, the part of the area
// inside both planes; the child's pixels lie `dx` columns right of the
// parent's.
void PlanCopies(const RegionCover& cover, const Rect& fit, int64_t dx, int32_t bytesPerPixel,
                CoverCopy& plan) {
    const CoverBand* const last = cover.bands.data() + cover.bands.size();
    for (const CoverBand* band = CoverFirstBandAfter(cover, fit.top); band != last && band->top < fit.bottom;
         ++band) {
        const auto first = static_cast<uint32_t>(plan.copies.size());
        const CoverSpan* const end = cover.spans.data() + band->first + band->count;
        for (const CoverSpan* span = CoverFirstSpanAfter(cover, *band, fit.left);
             span != end && span->left < fit.right; ++span) {
            const int64_t left = std::max(span->left, fit.left);
            const int64_t right = std::min(span->right, fit.right);
            plan.copies.push_back({static_cast<ptrdiff_t>(left * bytesPerPixel),
                                   static_cast<ptrdiff_t>((left + dx) * bytesPerPixel),
                                   static_cast<size_t>((right - left) * bytesPerPixel)});
        }
        const auto count = static_cast<uint32_t>(plan.copies.size()) - first;
        if (count > 0)
            plan.bands.push_back(
                {std::max(band->top, fit.top), std::min(band->bottom, fit.bottom), first, count});
    }
}

// How many rows ahead of the copy the child's rows are asked for.
constexpr int32_t kRowsAhead = 4;

// Copies the rows of every band, one row of the area at a time, the spans
// of a row from left to right. A row cut into spans is asked for kRowsAhead
// rows before it is copied, the child's row from its first span to its last
// (asking for the parent's as well costs more than it saves); a row in one
// piece is streamed by the processor itself.
void CopyRows(const CoverCopy& plan) {
    auto asked = plan.bands.begin();  // the band of the row asked for
    for (const BandCopies& band : plan.bands) {
        for (int32_t y = band.top; y < band.bottom; ++y) {
            // Inline: a call that only prefetches is dropped as doing nothing.
            const int32_t ahead = y + kRowsAhead;
            while (asked != plan.bands.end() && asked->bottom <= ahead) ++asked;
            if (asked != plan.bands.end() && asked->top <= ahead && asked->count > 1) {
                const uint8_t* const from = plan.from + (ahead + plan.dy) * plan.fromStride;
                const SpanCopy& first = plan.copies[asked->first];
                const SpanCopy& last = plan.copies[asked->first + asked->count - 1];
                PrefetchLines(from + first.from, static_cast<size_t>(last.from - first.from) + last.bytes);
            }
            uint8_t* const to = plan.to + y * plan.toStride;
            const uint8_t* const from = plan.from + (y + plan.dy) * plan.fromStride;
            for (uint32_t i = band.first; i < band.first + band.count; ++i)
                std::memcpy(to + plan.copies[i].to, from + plan.copies[i].from, plan.copies[i].bytes);
        }
    }
}

// The opaque copy of the cover's part of `area`, band by band.
void CopyCoverPart(Film* parent, Film* child, const RegionCover& dirty, const Rect& area) {
    const auto [dx, dy] = OpaqueCopyOffset(*child);
    PixelBuffer& dst = parent->image.pixels;
    const PixelBuffer& src = child->image.pixels;
    thread_local CoverCopy plan;
    plan.bands.clear();
    plan.copies.clear();
    Rect fit = area;
    if (FitPlane(fit, &dst, 0, 0) && FitPlane(fit, &src, dx, dy))
        PlanCopies(dirty, fit, dx, dst.bytesPerPixel, plan);
    // A transparent parent's alpha is filled where the area is dirty, in or
    // out of the child's pixels.
    thread_local std::vector<Rect> opaque;
    opaque.clear();
    if (parent->type & FILMTYPE_TRANSPARENT) CoverPieces(dirty, area, opaque);
    if (plan.bands.empty() && opaque.empty()) return;

    if (child->composeBeginFunc) child->composeBeginFunc(parent, child);
    plan.to = dst.bits;
    plan.toStride = dst.stride;
    plan.fromStride = src.stride;
    plan.from = src.bits;
    plan.dy = dy;
    CopyRows(plan);
    for (Rect piece : opaque) FillRectByte(parent->image.alpha, piece, 255);
}

}  // namespace

void ComposeCoverPart(Film* parent, Film* child, const RegionCover& dirty, const Rect& area) {
    if (CopiesByRows(*parent, *child)) {
        CopyCoverPart(parent, child, dirty, area);
        return;
    }
    thread_local std::vector<Rect> pieces;
    pieces.clear();
    CoverPieces(dirty, area, pieces);
    if (pieces.empty()) return;
    if (child->composeBeginFunc) child->composeBeginFunc(parent, child);
    ComposeContext& c = Composition();
    for (const Rect& piece : pieces) {
        c.clip = piece;
        child->composeRectFunc();
    }
}

}  // namespace qor
