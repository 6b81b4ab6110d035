/*
 * Draws small ruby characters above a run of base text as the base is typed. BeginRubyGroup reads
 * ahead from the U code, without drawing, to measure the base and find the ruby bytes. Each
 * display unit then passes PlaceRubyBase before it is drawn and TypeRubyShare after, and
 * EndRubyGroup draws what is left and clears the group. Progress lives in the layout's group,
 * which refers to the ruby by buffer offset, so an append that moves the buffer in mid-group does
 * no harm.
 */
#include "text/ruby.h"

#include <cstring>
#include <new>

#include "film/film.h"
#include "platform/wrap.h"
#include "text/glyph.h"
#include "text/hex_field.h"
#include "text/markup.h"
#include "text/text_decoration.h"
#include "text/text_state.h"

namespace qor {
namespace {

// The ruby wears the text's outline and shadow, kept in its own record since
// the grown glyphs it caches are of the ruby's size.
void FollowDecoration(TextState& style, const TextState& text) {
    // A style that already has a record goes on even when the text is plain, so that switching the
    // decoration off reaches the ruby too.
    if (!Decorated(text) && style.decoration == nullptr) return;
    TextDecoration* own = EnsureDecoration(style);
    if (own == nullptr) return;
    const TextDecoration* d = text.decoration;
    const int32_t width = d != nullptr ? d->outlineWidth : 0;
    if (own->outlineWidth != width) ClearBorderCache(style);  // the cache holds one width
    own->outlineWidth = width;
    own->outlineColor = d != nullptr ? d->outlineColor : 0;
    own->shadowX = d != nullptr ? d->shadowX : 0;
    own->shadowY = d != nullptr ? d->shadowY : 0;
    own->shadowColor = d != nullptr ? d->shadowColor : 0;
}

// The ruby's own font and glyph cache, following the text's face and
// decoration and the ruby height; null when it cannot be had.
TextState* RubyStyle(TextState& text) {
    TextLayout& layout = text.layout;
    if (layout.rubyStyle == nullptr) {
        layout.rubyStyle = new (std::nothrow) TextState;
        if (layout.rubyStyle == nullptr) return nullptr;
        InitTextState(*layout.rubyStyle);
    }
    TextState& style = *layout.rubyStyle;
    // Compared first because setting a face or height rebuilds the font and empties the glyph
    // cache, and this runs each time ruby is drawn.
    if (text.faceName != nullptr &&
        (style.faceName == nullptr || std::strcmp(style.faceName, text.faceName) != 0)) {
        SetTextFace(style, text.faceName);
    }
    if (style.fontHeight != layout.rubyHeight) SetTextAttribute(style, kTextFontHeight, layout.rubyHeight);
    FollowDecoration(style, text);
    return &style;
}

// Draws the group's ruby characters up to (not including) `due`.
void DrawRubyUpTo(Film& film, int32_t due) {
    TextState& text = film.text;
    RubyGroup& group = text.layout.group;
    if (group.rubyShown >= due) return;
    TextState* style = RubyStyle(text);
    const int32_t advance = text.layout.rubyAdvance;
    const int64_t rubyWidth = int64_t{group.rubyCount} * advance;
    // Centred over the base: at x 100 with a base 48 wide, three characters of advance 12 start at
    // 100 + (48 - 36) / 2 = 106. Five of them are wider than the base and start at 94, left of it.
    const auto left = static_cast<int32_t>(group.x + (group.baseWidth - rubyWidth) / 2);
    const int32_t top = wrap::Sub(group.y, text.layout.rubyHeight);
    for (; group.rubyShown < due; ++group.rubyShown) {
        // Without a style the characters still count as shown, so the group goes on as usual.
        if (style == nullptr) continue;
        const char* c = text.buffer + group.rubyStart + 2 * group.rubyShown;
        style->color = group.color;
        DrawGlyphAt(film, *style, wrap::Add(left, wrap::Mul(group.rubyShown, advance)), top,
                    static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]));
    }
}

}  // namespace

void BeginRubyGroup(Film& film, const char* after) {
    TextState& text = film.text;
    if (text.layout.group.open) EndRubyGroup(film);  // a U inside a group closes it first
    RubyGroup group{};
    group.open = true;
    // Taken once here, so a colour code inside the base does not recolour the ruby.
    group.color = text.layout.rubyColor == kRubyTextColor ? text.color : text.layout.rubyColor;
    const char* end = text.buffer + text.length;
    // A local copy, since a G code met while measuring must not change the text's own advance
    // before it is interpreted.
    int32_t advance = text.advance;
    int64_t width = 0;
    for (const char* p = after; p < end;) {
        const int64_t length = MarkupUnitLength(p, end - p, MarkupGrammar::kRuby);
        if (length == 0) break;
        const auto first = static_cast<unsigned char>(p[0]);
        if (first == kRubyText) {
            group.rubyStart = static_cast<int32_t>(p + 1 - text.buffer);
            // The unit's length includes V and W: three ruby characters make 8 bytes, and (8 - 2)
            // / 2 = 3.
            group.rubyCount = static_cast<int32_t>((length - 2) / 2);
            break;
        }
        if (first == kRubyBegin || first == kRubyEnd) break;  // a group without ruby
        if (first == 'G') advance = static_cast<int32_t>(ReadHexField(p + 1, 3));
        if (first == 'K') width += static_cast<int32_t>(ReadHexField(p + 1, 4));
        if (IsDisplayUnit(first, MarkupGrammar::kRuby)) {
            width += DisplayUnitAdvance(p, advance);
            ++group.baseCount;
        }
        p += length;
    }
    group.baseWidth = static_cast<int32_t>(width);
    text.layout.group = group;
}

void PlaceRubyBase(TextLayout& layout, int32_t penX, int32_t penY) {
    RubyGroup& group = layout.group;
    // Later units leave the origin alone. The first one arrives after wrapping, so the ruby
    // follows its base onto a new line.
    if (!group.open || group.placed) return;
    group.placed = true;
    group.x = penX;
    group.y = penY;
}

void TypeRubyShare(Film& film) {
    RubyGroup& group = film.text.layout.group;
    if (!group.open) return;
    ++group.baseShown;
    // This also catches a baseCount of 0, so the division below never sees it.
    if (group.baseShown >= group.baseCount) {
        DrawRubyUpTo(film, group.rubyCount);
        return;
    }
    // Rounded up, so that the ruby begins with the base's first character.
    const int64_t due = (int64_t{group.baseShown} * group.rubyCount + group.baseCount - 1) / group.baseCount;
    // With two base units and three ruby characters, the first unit makes (1 * 3 + 2 - 1) / 2 = 2
    // due; the second takes the branch above and completes all three.
    DrawRubyUpTo(film, static_cast<int32_t>(due));
}

void EndRubyGroup(Film& film) {
    TextState& text = film.text;
    RubyGroup& group = text.layout.group;
    if (!group.open) return;
    // Has an effect only when no base unit was drawn: the ruby then takes its place from the
    // current pen.
    PlaceRubyBase(text.layout, text.penX, text.penY);
    DrawRubyUpTo(film, group.rubyCount);
    group = RubyGroup{};
}

}  // namespace qor
