#pragma once
// The opt-in layout of a text Film beyond the plain markup: automatic line
// wrapping and ruby. All zero (off) leaves the markup exactly as it reads
// without them.
#include <cstdint>

namespace qor {

struct TextState;

// The ruby group being typed: from its U code to its W code.
struct RubyGroup {
    bool open;
    bool placed;  // the first base unit fixed the origin
    int32_t x;    // pen at the first base unit
    int32_t y;
    int32_t baseWidth;  // the pen's travel over the base
    int32_t baseCount;  // display units of the base
    int32_t baseShown;
    int32_t rubyStart;  // byte range of the ruby characters in the buffer
    int32_t rubyCount;
    int32_t rubyShown;
    uint32_t color;  // the ruby's colour, fixed at the group's start
};

struct TextLayout {
    int32_t wrap;          // QORWRAP_*
    int32_t wrapWidth;     // 0: the Film's width
    int32_t previousCode;  // character drawn last on this line; 0 at a line's start
    bool ruby;             // U, V and W read as ruby codes
    int32_t rubyHeight;
    int32_t rubyAdvance;
    uint32_t rubyColor;    // kRubyTextColor: the text's
    TextState* rubyStyle;  // owned: the ruby's font and glyph cache, made on first use
    RubyGroup group;
};

constexpr uint32_t kRubyTextColor = 0xFFFFFFFFu;
constexpr int32_t kMaxRubyHeight = 1024;

// The markup as a Film reads it: with the ruby codes or without.
enum class MarkupGrammar { kPlain, kRuby };

inline MarkupGrammar GrammarOf(const TextLayout& layout) {
    return layout.ruby ? MarkupGrammar::kRuby : MarkupGrammar::kPlain;
}

void InitTextLayout(TextLayout& layout);
void DestroyTextLayout(TextLayout& layout);
// Forgets the line and the group in progress, as a cleared text starts anew.
void ResetLayoutProgress(TextLayout& layout);

}  // namespace qor
