/*
 * Turns a character code into grey levels with a box in the character cell, and on request into
 * alpha in a plane. FindGlyph picks a cache entry or the caller's temporary and has RasterizeGlyph
 * fill it if empty; RenderGlyph converts the result. Cached levels depend on the font, grown ones
 * also on the outline width, so a change of either needs the matching clear.
 */
#include "text/glyph.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/font.h"
#include "text/text_decoration.h"

namespace qor {
namespace {

std::atomic<uint64_t> rasterizations{0};

// Rows of levels are padded to a multiple of four bytes: a width of 5 takes 8.
int32_t RowStride(int32_t width) { return (width + 3) & ~3; }

// Zeroing the entry also resets its right edge, which RasterizeGlyph reads as the empty mark.
void EmptyEntry(GlyphEntry& entry) {
    std::free(entry.levels);
    entry = GlyphEntry{};
}

}  // namespace

uint64_t GlyphRasterizationCount() { return rasterizations.load(std::memory_order_relaxed); }

void ClearBorderCache(TextState& text) {
    if (text.decoration == nullptr) return;
    for (GlyphEntry& entry : text.decoration->borderCache) EmptyEntry(entry);
}

void ClearGlyphCache(TextState& text) {
    for (GlyphEntry& entry : text.glyphCache) EmptyEntry(entry);
    ClearBorderCache(text);
    text.cachedAscent = 0;
}

void ReleaseGlyph(GlyphEntry& temporary) { EmptyEntry(temporary); }

namespace {

// The platform's glyph service: the plain glyph, or grown by `radius`.
uint32_t QueryLevels(platform::Handle dc, int32_t code, int32_t radius, platform::GlyphMetrics& metrics,
                     uint32_t size, void* levels) {
    if (radius == 0) {
        return platform::GetGlyphOutlineA(dc, static_cast<uint32_t>(code), platform::GGO_GRAY4_BITMAP,
                                          &metrics, size, levels, &platform::kIdentityMatrix);
    }
    return platform::GetGlyphBorder(dc, static_cast<uint32_t>(code), radius, &metrics, size, levels);
}

}  // namespace

int32_t RasterizeGlyph(GlyphEntry& entry, platform::Handle dc, int32_t code, int32_t ascent, int32_t radius) {
    if (entry.right != 0) return 0;
    // An entry whose box ends at exactly 0 passes the test above yet owns levels; they are freed
    // here before being replaced.
    EmptyEntry(entry);
    rasterizations.fetch_add(1, std::memory_order_relaxed);
    platform::GlyphMetrics metrics{};
    // This query, without a buffer, yields the byte count; the second one fills a buffer of that
    // size.
    uint32_t size = QueryLevels(dc, code, radius, metrics, 0, nullptr);
    if (size == platform::GDI_ERROR || size == 0) return -1;
    uint8_t* levels = static_cast<uint8_t*>(std::malloc(size));
    if (levels == nullptr) return -1;
    if (QueryLevels(dc, code, radius, metrics, size, levels) == platform::GDI_ERROR) {
        std::free(levels);
        return -1;
    }
    // The levels must hold the box the metrics describe; anything else is not a glyph.
    int32_t width = static_cast<int32_t>(metrics.gmBlackBoxX);
    int32_t height = static_cast<int32_t>(metrics.gmBlackBoxY);
    if (width <= 0 || height <= 0 || uint64_t{size} < uint64_t(RowStride(width)) * uint64_t(height)) {
        std::free(levels);
        return -1;
    }
    entry.levels = levels;
    entry.left = metrics.gmptGlyphOrigin.x;
    // The origin's y counts up from the baseline, the cell's down from its top: ascent 20 and y 15
    // give top 5.
    entry.top = ascent - metrics.gmptGlyphOrigin.y;
    entry.right = entry.left + width;
    entry.bottom = entry.top + height;
    return 0;
}

const GlyphEntry* FindGlyph(TextState& text, platform::Handle dc, int32_t code, int32_t radius,
                            GlyphEntry& temporary) {
    // An ascent of 0 means not yet known; if the metrics cannot be read it stays 0 and the next
    // call asks again.
    if (text.cachedAscent == 0) {
        platform::TextMetrics metrics{};
        if (platform::GetTextMetricsA(dc, &metrics)) text.cachedAscent = metrics.tmAscent;
    }
    GlyphEntry* cache = radius == 0 ? text.glyphCache : text.decoration->borderCache;
    bool cached = code >= kHiraganaFirst && code <= kHiraganaLast;
    // Code 0x82A0 takes slot 1. For a cached code the temporary stays untouched, so releasing it
    // afterwards does no harm.
    GlyphEntry& entry = cached ? cache[code - kHiraganaFirst] : temporary;
    if (RasterizeGlyph(entry, dc, code, text.cachedAscent, radius) != 0) return nullptr;
    return &entry;
}

int32_t RenderGlyph(TextState& text, platform::Handle dc, int32_t code, PixelBuffer& target, Rect& box) {
    GlyphEntry temporary{};
    const GlyphEntry* found = FindGlyph(text, dc, code, 0, temporary);
    if (found == nullptr) {
        EmptyEntry(temporary);
        return -1;
    }
    const GlyphEntry& entry = *found;
    int32_t width = entry.right - entry.left;
    int32_t height = entry.bottom - entry.top;
    int32_t stride = RowStride(width);
    if (target.bits != nullptr) {
        // The glyph's columns that land inside the target, found once, so the
        // row loop is a plain run of conversions.
        const int64_t first = std::max<int64_t>(0, -int64_t{entry.left});
        // With left 10, width 9 and a target 16 wide, end is 6 and columns 0 to 5 are kept.
        const int64_t end = std::min<int64_t>(width, int64_t{target.width} - entry.left);
        for (int32_t r = 0; r < height; ++r) {
            int32_t y = entry.top + r;
            if (y < 0 || y >= target.height) continue;
            const uint8_t* src = entry.levels + int64_t{r} * stride;
            uint8_t* row = target.bits + int64_t{y} * target.stride;
            for (int64_t c = first; c < end; ++c) row[entry.left + c] = LevelToAlpha(src[c]);
        }
    }
    // The box is not clipped to the target and is set even when that has no pixels. It must be
    // copied before the temporary is emptied, since the entry may be that temporary.
    box = Rect{entry.left, entry.top, entry.right, entry.bottom};
    EmptyEntry(temporary);
    return 0;
}

}  // namespace qor
