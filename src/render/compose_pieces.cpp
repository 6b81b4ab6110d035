// A child put down into many pieces of a dirty area. A Film under many
// small moving children (a background) meets the dirty area as hundreds of
// narrow pieces; copied piece by piece with a block copy a row, each row is
// too short for the processor to learn where the next one lies, so the copy
// waits on memory at every row. Here the pieces' rows are copied a whole row
// of the area at a time, each piece's rows asked for a few rows ahead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "film/film.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "render/row_prefetch.h"

namespace qor {

namespace {

// One piece's copy, clipped to both planes: the next row to copy and the
// row after its last.
struct PieceRows {
    uint8_t* to;
    const uint8_t* from;
    int32_t top;
    int32_t bottom;
    size_t bytes;
};

// The row order gives the bytes of the piece order only when no copy reads
// what another writes, and when each copy is a block copy.
bool CopiesByRows(const ComposeContext& c) {
    const Film& parent = *c.parent;
    const PixelBuffer& src = c.child->image.pixels;
    const PixelBuffer& dst = parent.image.pixels;
    if (!src.bits || !dst.bits || src.bytesPerPixel == 0 || src.bytesPerPixel != dst.bytesPerPixel)
        return false;
    if (PlanesOverlap(&src, dst)) return false;
    return !(parent.type & FILMTYPE_TRANSPARENT) || !PlanesOverlap(&src, parent.image.alpha);
}

// The pieces' copies as Blit clips them, by top.
void ClipPieces(const ComposeContext& c, std::span<const Rect> pieces, std::vector<PieceRows>& out) {
    const PixelBuffer& src = c.child->image.pixels;
    const PixelBuffer& dst = c.parent->image.pixels;
    for (const Rect& piece : pieces) {
        OpaqueCopyArea a;
        if (!PlaceOpaqueCopy(*c.child, piece, a)) continue;
        if (ClipBlit(dst, a.dstX, a.dstY, a.width, a.height, a.srcX, a.srcY, UsableWidth(src),
                     UsableHeight(src)))
            continue;
        out.push_back({PixelAddress(dst, a.dstY, a.dstX), PixelAddress(src, a.srcY, a.srcX), a.dstY,
                       a.dstY + a.height, static_cast<size_t>(a.width) * dst.bytesPerPixel});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PieceRows& a, const PieceRows& b) { return a.top < b.top; });
}

// How many rows ahead of the copy each piece's source and destination rows
// are asked for.
constexpr int32_t kRowsAhead = 4;

// Copies the rows of every piece, one row of the area at a time, the pieces
// of a row from left to right.
void CopyByRows(std::vector<PieceRows>& copies, ptrdiff_t dstStride, ptrdiff_t srcStride) {
    thread_local std::vector<PieceRows> active;  // those that meet the row, by left
    active.clear();
    size_t next = 0;
    while (next < copies.size() || !active.empty()) {
        const int32_t row = active.empty() ? copies[next].top : active.front().top;
        for (; next < copies.size() && copies[next].top == row; ++next) {
            const auto at =
                std::upper_bound(active.begin(), active.end(), copies[next],
                                 [](const PieceRows& a, const PieceRows& b) { return a.to < b.to; });
            active.insert(at, copies[next]);
        }
        for (PieceRows& piece : active) {
            if (piece.bottom - piece.top > kRowsAhead) {
                PrefetchLines<0>(piece.from + kRowsAhead * srcStride, piece.bytes);
                PrefetchLines<1>(piece.to + kRowsAhead * dstStride, piece.bytes);
            }
            std::memcpy(piece.to, piece.from, piece.bytes);
            piece.to += dstStride;
            piece.from += srcStride;
            ++piece.top;
        }
        std::erase_if(active, [](const PieceRows& piece) { return piece.top == piece.bottom; });
    }
}

void OpaqueCopyByRows(ComposeContext& c, std::span<const Rect> pieces) {
    thread_local std::vector<PieceRows> copies;
    copies.clear();
    ClipPieces(c, pieces, copies);
    CopyByRows(copies, c.parent->image.pixels.stride, c.child->image.pixels.stride);
    if (!(c.parent->type & FILMTYPE_TRANSPARENT)) return;
    for (Rect piece : pieces) FillRectByte(c.parent->image.alpha, piece, 255);
}

}  // namespace

void ComposePieces(const Film& child, std::span<const Rect> pieces) {
    ComposeContext& c = Composition();
    if (child.composeRectFunc == OpaqueCopy && pieces.size() > 1 && c.parent && c.child == &child &&
        child.opacity != 0 && CopiesByRows(c)) {
        OpaqueCopyByRows(c, pieces);
        return;
    }
    for (const Rect& piece : pieces) {
        c.clip = piece;
        child.composeRectFunc();
    }
}

}  // namespace qor
