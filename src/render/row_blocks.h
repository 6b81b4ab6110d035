#pragma once
// Walking a row in blocks of a vector set's width. A vector set's file
// includes this after defining QOR_BLOCK_INLINE as the attributes of its
// helpers (its instruction set), so that the walk and its blocks become one
// loop.
//
// A row of at least one block is covered by whole blocks from its start and,
// when pixels remain, by one more block that ends at the row's end. That
// block overlaps the one before it, so it reads the row as it was before any
// block wrote it (saved first). A pixel's result depends only on its own
// bytes, so a pixel written twice gets the same bytes twice, and no pixel is
// left to a slower path.
#include <cstdint>
#include <cstring>

#ifndef QOR_BLOCK_INLINE
#error "define QOR_BLOCK_INLINE before including row_blocks.h"
#endif

namespace qor {

// Where a block reads its pixels; an alpha row the block does not read is
// null.
struct BlockInput {
    const uint8_t* dst;  // colour rows: 3 bytes a pixel
    const uint8_t* dstAlpha;
    const uint8_t* src;
    const uint8_t* srcAlpha;
};

// Whole blocks from the row's start, as many as fit in count.
template <typename Block>
QOR_BLOCK_INLINE void WholeBlocks(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* src,
                                  const uint8_t* srcAlpha, int32_t count, const Block& block) {
    constexpr int32_t w = Block::kWidth;
    for (int32_t i = 0; i + w <= count; i += w) {
        uint8_t* alpha = Block::kDestinationAlpha ? dstAlpha + i : nullptr;
        block(dst + 3 * i, alpha,
              BlockInput{dst + 3 * i, alpha, src + 3 * i, Block::kSourceAlpha ? srcAlpha + i : nullptr});
    }
}

// `block` has `static constexpr int32_t kWidth`, `static constexpr bool
// kSourceAlpha` and `kDestinationAlpha` (which alpha rows it reads), and
// `void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const`,
// which writes kWidth pixels at dst (and dstAlpha) from the bytes at in.
// count >= kWidth.
template <typename Block>
QOR_BLOCK_INLINE void BlocksOverRow(uint8_t* dst, uint8_t* dstAlpha, const uint8_t* src,
                                    const uint8_t* srcAlpha, int32_t count, const Block& block) {
    constexpr int32_t w = Block::kWidth;
    if (count % w == 0) return WholeBlocks(dst, dstAlpha, src, srcAlpha, count, block);
    // The saved bytes are filled and read on this one path, so that no
    // compiler takes them for read before they are written.
    const int32_t last = count - w;
    struct {
        uint8_t dst[3 * w], dstAlpha[w], src[3 * w], srcAlpha[w];
    } was;
    std::memcpy(was.dst, dst + 3 * last, sizeof was.dst);
    std::memcpy(was.src, src + 3 * last, sizeof was.src);
    if constexpr (Block::kDestinationAlpha) std::memcpy(was.dstAlpha, dstAlpha + last, sizeof was.dstAlpha);
    if constexpr (Block::kSourceAlpha) std::memcpy(was.srcAlpha, srcAlpha + last, sizeof was.srcAlpha);
    WholeBlocks(dst, dstAlpha, src, srcAlpha, count, block);
    block(dst + 3 * last, Block::kDestinationAlpha ? dstAlpha + last : nullptr,
          BlockInput{was.dst, was.dstAlpha, was.src, was.srcAlpha});
}

}  // namespace qor
