#pragma once
// The outline and drop shadow a text Film may draw beneath its characters,
// and the cache of the hiragana's outline coverage. A Film gets the record
// on its first decoration write; plain text never touches it.
#include <cstdint>

#include "text/text_state.h"

namespace qor {

constexpr int32_t kMaxOutlineWidth = 4;
constexpr int32_t kMaxShadowOffset = 64;

struct TextDecoration {
    int32_t outlineWidth;   // 0: no outline, else 1..kMaxOutlineWidth pixels
    uint32_t outlineColor;  // COLORREF
    int32_t shadowX;        // shadow offset; (0, 0): no shadow
    int32_t shadowY;
    uint32_t shadowColor;  // COLORREF
    // The hiragana grown by outlineWidth, as glyphCache holds them plain.
    GlyphEntry borderCache[kGlyphCacheSize];
};

// True when characters are drawn with an outline or a shadow.
inline bool Decorated(const TextState& text) {
    const TextDecoration* d = text.decoration;
    return d != nullptr && (d->outlineWidth != 0 || d->shadowX != 0 || d->shadowY != 0);
}

// The Film's decoration, made all zero (black, none) on first use; null when
// the memory cannot be had.
TextDecoration* EnsureDecoration(TextState& text);

// Frees the decoration and its cached glyphs.
void DestroyDecoration(TextState& text);

}  // namespace qor
