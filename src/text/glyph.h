#pragma once
// Glyph rasterisation: a two-byte Shift-JIS character becomes 8-bit coverage
// at its place in the character cell, through the platform's 4-bit grey glyph
// service. The 83 hiragana are kept per TextState until the font changes.
#include <cstdint>

#include "film/rect.h"
#include "platform/handle.h"
#include "qor/qor.h"
#include "text/text_state.h"

namespace qor {

constexpr int32_t kHiraganaFirst = 0x829F;
constexpr int32_t kHiraganaLast = 0x82F1;

// Grey level 0..16 to alpha: 16 is opaque, any other level v is 16 v.
constexpr uint8_t LevelToAlpha(uint8_t level) { return level >= 16 ? 255 : static_cast<uint8_t>(level * 16); }

// Writes the alpha of `code` (first byte high) into `target`, a 1-byte plane
// whose origin is the cell's top-left corner, with the font selected into
// `dc`; pixels outside the target are dropped. *box receives the glyph's box
// in the cell. -1 when the glyph cannot be had (no font, no glyph, no pixels).
int32_t RenderGlyph(TextState& text, platform::Handle dc, int32_t code, PixelBuffer& target, Rect& box);

// Fills `entry` with the grey levels and box of `code`; a filled entry is left
// as it is. -1 on failure, the entry then empty. A `radius` of 1 or more
// takes the glyph grown by that many pixels (its outline's outside border).
int32_t RasterizeGlyph(GlyphEntry& entry, platform::Handle dc, int32_t code, int32_t ascent,
                       int32_t radius = 0);

// The filled entry of `code`, plain or grown by `radius`, with the font
// selected into `dc`: the cache's for a hiragana, else `temporary`, which
// the caller empties with ReleaseGlyph. Null when the glyph cannot be had. A
// radius needs the TextState's decoration, whose cache holds grown hiragana.
const GlyphEntry* FindGlyph(TextState& text, platform::Handle dc, int32_t code, int32_t radius,
                            GlyphEntry& temporary);
void ReleaseGlyph(GlyphEntry& temporary);

// Empties every cache entry, plain and grown, and forgets the ascent.
void ClearGlyphCache(TextState& text);
// Empties the cache of grown hiragana only (the outline width changed).
void ClearBorderCache(TextState& text);

// Test hook: glyphs asked of the platform since the library was loaded.
uint64_t GlyphRasterizationCount();

}  // namespace qor
