/*
 * Manages a text's memory, style and contents, and runs its markup up to a given count. Changes of
 * face or height end in RebuildFont, which also empties the glyph cache. AppendText adds bytes and
 * raises totalCount; AdvanceText then steps the interpreter, which raises shownCount towards it.
 * Clearing rewinds the counters and the pen but keeps the buffer for the next append.
 */
#include "text/text_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "film/film.h"
#include "film/invalidation.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "qor/qor.h"
#include "text/glyph.h"
#include "text/markup.h"
#include "text/text_decoration.h"

namespace qor {

void InitTextState(TextState& text) {
    // Overwrites the owned pointers without freeing them, so the state must be new or already
    // destroyed.
    text = TextState{};
    InitTextLayout(text.layout);
    text.color = 0x00FFFFFF;
    text.fontHeight = 24;
    text.advance = 24;
    text.lineAdvance = 24;
    text.faceName = static_cast<char*>(std::malloc(sizeof kDefaultFaceName));
    if (text.faceName != nullptr) std::memcpy(text.faceName, kDefaultFaceName, sizeof kDefaultFaceName);
    text.buffer = static_cast<char*>(std::calloc(kTextInitialCapacity, 1));
    // After a failed allocation the capacity of 0 makes the first append allocate a buffer.
    text.capacity = text.buffer != nullptr ? kTextInitialCapacity : 0;
    RebuildFont(text);
}

void DestroyTextState(TextState& text) {
    if (text.font != platform::kNoHandle) platform::DeleteObject(text.font);
    ClearGlyphCache(text);
    DestroyDecoration(text);
    std::free(text.faceName);
    std::free(text.buffer);
    DestroyTextLayout(text.layout);
    text = TextState{};  // a second destroy finds nothing to free
}

int32_t RasterisedHeight(int32_t fontHeight) {
    // Widened first, because the magnitude of the lowest int32 does not fit in an int32.
    const int64_t magnitude = std::abs(int64_t{fontHeight});
    if (magnitude > platform::kMaxFontHeight) return fontHeight;
    // The clamp keeps the sign: a height of 4095 becomes 1024, and -4095 becomes -1024.
    return std::clamp(fontHeight, -kMaxGlyphCell, kMaxGlyphCell);
}

void RebuildFont(TextState& text) {
    if (text.font != platform::kNoHandle) platform::DeleteObject(text.font);
    // Cell height, normal weight, Shift-JIS, outline precision, roman family.
    text.font = platform::CreateFontA(RasterisedHeight(text.fontHeight), 0, 0, 0, 400, 0, 0, 0,
                                      platform::SHIFTJIS_CHARSET, 4, 0, 0, 0x10, text.faceName);
    // The cached glyphs were rasterised with the old font.
    ClearGlyphCache(text);
}

bool SetTextFaceBytes(TextState& text, const char* face, size_t n) {
    if (face == nullptr) return false;
    // Copy before freeing: the name may be this state's own.
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, face, n);
    // The E code passes a name from the middle of the markup, with no terminator of its own.
    copy[n] = '\0';
    std::free(text.faceName);
    text.faceName = copy;
    RebuildFont(text);
    return true;
}

void SetTextFace(TextState& text, const char* face) {
    if (face != nullptr) SetTextFaceBytes(text, face, std::strlen(face));
}

// Only the height rebuilds the font. The advances are independent of it, so a new height does not
// change the spacing, and an unknown kind is ignored.
void SetTextAttribute(TextState& text, int32_t kind, int32_t value) {
    switch (kind) {
        case kTextPenX:
            text.penX = value;
            break;
        case kTextPenY:
            text.penY = value;
            break;
        case kTextColor:
            text.color = static_cast<uint32_t>(value);
            break;
        case kTextFontHeight:
            text.fontHeight = value;
            RebuildFont(text);
            break;
        case kTextAdvance:
            text.advance = value;
            break;
        case kTextLineAdvance:
            text.lineAdvance = value;
            break;
        case kTextSpare:
            text.spare = value;
            break;
        case kTextCharWait:
            text.charWait = value;
            break;
        default:
            break;
    }
}

void AppendText(TextState& text, const char* s) {
    if (s == nullptr) return;
    size_t n = std::strlen(s);
    // The buffer's size must stay an int32 after doubling; a text beyond
    // that is refused whole rather than cut.
    constexpr size_t kMaxText = 0x3FFFFFFF;
    if (n > kMaxText - static_cast<size_t>(text.length)) return;
    int32_t total = text.length + static_cast<int32_t>(n);
    // Leaves room for the terminator. With a capacity of 50, a total of 48 still fits, while 49
    // grows the buffer to 98; a total of 0 needs the special case, as doubling it would leave no
    // byte for the terminator.
    if (total + 1 >= text.capacity) {
        int32_t capacity = total > 0 ? 2 * total : 1;
        char* grown = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
        // Nothing has been changed yet, so a failed allocation leaves the old text and its counts
        // whole.
        if (grown == nullptr) return;
        if (text.buffer != nullptr) std::memcpy(grown, text.buffer, static_cast<size_t>(text.length));
        std::free(text.buffer);
        text.buffer = grown;
        text.capacity = capacity;
    }
    std::memcpy(text.buffer + text.length, s, n);
    text.length = total;
    text.buffer[total] = '\0';
    // Counts the new piece alone, by the grammar in force now. A unit split between two appends
    // can be miscounted; StepMarkup evens the counts out at the end of the text.
    text.totalCount += CountDisplayUnits(s, GrammarOf(text.layout));
}

void ClearText(TextState& text) {
    text.penX = 0;
    text.penY = 0;
    text.totalCount = 0;
    text.shownCount = 0;
    text.readPos = 0;
    text.extent = Rect{};
    text.length = 0;
    ResetLayoutProgress(text.layout);
}

// The fields are copied directly rather than through SetTextAttribute, so the font is built once,
// after both height and face are known. Wrapping and ruby settings stay as they are.
void ResetTextStyle(TextState& text) {
    ClearText(text);
    const TextState& style = DefaultTextStyle();
    text.color = style.color;
    text.fontHeight = style.fontHeight;
    text.advance = style.advance;
    text.lineAdvance = style.lineAdvance;
    text.spare = style.spare;
    text.charWait = style.charWait;
    // The font follows the copied height even when the face cannot be copied.
    if (!SetTextFaceBytes(text, style.faceName, style.faceName ? std::strlen(style.faceName) : 0)) {
        RebuildFont(text);
    }
}

// The pauses and wait marks that StepMarkup returns are ignored, so the whole stretch is drawn in
// one call.
void AdvanceText(Film* film, int32_t target) {
    if (film == nullptr) return;
    TextState& text = film->text;
    if ((film->type & FILMTYPE_TEXT) != 0 && text.shownCount < target) {
        if (target > text.totalCount) target = text.totalCount;
        // A reset code inside the stretch empties the text and both counts:
        // the end of the text ends the loop as well.
        while (text.shownCount < target && !TextAtEnd(text)) StepMarkup(*film);
    }
    // Reached even when no step was taken or the Film holds no text.
    MarkDirty(film);
}

}  // namespace qor
