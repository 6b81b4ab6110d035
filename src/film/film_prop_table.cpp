// The Film property table: one row per id with its layout, gate, write,
// closing step and read.
#include <algorithm>
#include <array>

#include "film/film_prop_rows.h"
#include "qor/ext.h"
#include "qor/qor.h"

namespace qor {

namespace {

// Each property id has one row in a sorted table, which the set and get handlers find by binary
// search. The accessors here return the address of one int32 inside a Film and act as template
// arguments, so that plain fields share WriteField and ReadField, while fields with rules of their
// own name dedicated functions. A set checks the gate, invalidates the old area for kBoth and
// kBefore, writes, then runs the closing step; a get only checks the gate and reads. A null write
// or read in a row makes the handler refuse that direction.
int32_t* OriginX(Film& f) { return &f.image.originX; }
int32_t* OriginY(Film& f) { return &f.image.originY; }
// Width and height are reached this way only for reading. Writing FILMPROP_IMAGE_SIZE goes through
// WriteImageSize, and its kBefore closing means the handler invalidates before the call and adds
// nothing after it.
int32_t* ImageWidth(Film& f) { return &f.image.imageWidth; }
int32_t* ImageHeight(Film& f) { return &f.image.imageHeight; }
int32_t* PixelFormat(Film& f) { return &f.image.pixelFormat; }
// The mask origin rows close with kTail, so the parent's area is invalidated only after the write,
// unlike the image origin rows, which do it on both sides.
int32_t* MaskOriginX(Film& f) { return &f.image.maskOriginX; }
int32_t* MaskOriginY(Film& f) { return &f.image.maskOriginY; }
// Read-only for the host: the row has no write, so a set is refused. The text code keeps the total
// itself; WriteTextRuby, for example, recounts it as the shown count plus the unread units, so 10
// shown and 25 unread give 35.
int32_t* TextTotal(Film& f) { return &f.text.totalCount; }
// Serves reads only, because raising the count has to draw. WriteTextCount moves forward and stops
// at the total: with 10 shown of 35, writing 50 advances to 35 and writing 5 changes nothing,
// though kMark still marks the Film dirty.
int32_t* TextShown(Film& f) { return &f.text.shownCount; }
// This and the next three accessors are for reading; the matching writes go through
// WriteTextAttribute with an attribute constant instead of storing through the pointer.
int32_t* FontHeight(Film& f) { return &f.text.fontHeight; }
int32_t* Advance(Film& f) { return &f.text.advance; }
int32_t* LineAdvance(Film& f) { return &f.text.lineAdvance; }
int32_t* CharWait(Film& f) { return &f.text.charWait; }
// Pair rows must name X before Y. WriteTextPos takes x from value and y from extra, and the read
// has to return them in the same order.
int32_t* PenX(Film& f) { return &f.text.penX; }
int32_t* PenY(Film& f) { return &f.text.penY; }
// Opacity has no gate, so it applies to a Film of any type, and each successful write invalidates
// the Film's area in its parent.
int32_t* Opacity(Film& f) { return &f.opacity; }
// Brightness and saturation need FILMTYPE_COLOR_ADJUST. Without that flag a set returns 0 and
// leaves the field alone but still triggers a redraw, and a get returns 0 with the caller's value
// untouched.
int32_t* Brightness(Film& f) { return &f.colorAdjust.brightness; }
int32_t* Saturation(Film& f) { return &f.colorAdjust.saturation; }
// The level can be written but not read back, since its row has a null read; the three parameters
// after it allow both.
int32_t* EffectLevel(Film& f) { return &f.effectLevel; }
int32_t* EffectParam1(Film& f) { return &f.effectParam1; }
int32_t* EffectParam2(Film& f) { return &f.effectParam2; }
int32_t* EffectParam3(Film& f) { return &f.effectParam3; }
// Used for reading only. WriteTextWrap checks the mode first, and a refused value returns -1
// before the closing step runs.
int32_t* TextWrap(Film& f) { return &f.text.layout.wrap; }
int32_t* TextWrapWidth(Film& f) { return &f.text.layout.wrapWidth; }
int32_t* RubyHeight(Film& f) { return &f.text.layout.rubyHeight; }
// Of the layout fields, this is the one written straight through its accessor; wrap, wrap width
// and ruby height have writers that check a range.
int32_t* RubyAdvance(Film& f) { return &f.text.layout.rubyAdvance; }

// The colour needs a cast to fit the int32 value, so it has a reader of its own. The bit pattern
// is kept: 0xFF000000 reads back as -16777216, and the host must treat it as unsigned.
void ReadTextColor(Film& f, PropValue& v) { v.value = static_cast<int32_t>(f.text.color); }

using L = PropLayout;
using G = PropGate;
using C = PropClosing;

// Sorted by id for the lookup.
constexpr std::array kRows = {
    // Placement and tree. Size writes also invalidate the area before the
    // change, so that the part a shrinking Film gives up is recomposed.
    FilmPropRow{FILMPROP_PARENT, L::kSingle, G::kNone, C::kTail, WriteParent, ReadParent},
    FilmPropRow{FILMPROP_TARGET_DC, L::kAddress, G::kDisplay, C::kTail, WriteTargetDc, nullptr},
    FilmPropRow{FILMPROP_POSITION, L::kPair, G::kNone, C::kBoth, WritePosition, ReadPosition},
    FilmPropRow{FILMPROP_X, L::kSingle, G::kNone, C::kBoth, WriteX, ReadX},
    FilmPropRow{FILMPROP_Y, L::kSingle, G::kNone, C::kBoth, WriteY, ReadY},
    FilmPropRow{FILMPROP_SIZE, L::kPair, G::kNone, C::kBoth, WriteSize, ReadSize},
    FilmPropRow{FILMPROP_WIDTH, L::kSingle, G::kNone, C::kBoth, WriteWidth, ReadWidth},
    FilmPropRow{FILMPROP_HEIGHT, L::kSingle, G::kNone, C::kBoth, WriteHeight, ReadHeight},
    FilmPropRow{FILMPROP_INSERT_BEFORE, L::kSingle, G::kNone, C::kTail, WriteInsertBefore, nullptr},
    FilmPropRow{FILMPROP_INSERT_AFTER, L::kSingle, G::kNone, C::kTail, WriteInsertAfter, nullptr},
    // Image. Origin writes also invalidate before the change: an image that
    // does not fill the frame leaves an area the new origin may not cover.
    FilmPropRow{FILMPROP_IMAGE_DC, L::kAddress, G::kImage, C::kNone, nullptr, ReadImageDc},
    FilmPropRow{FILMPROP_ORIGIN, L::kPair, G::kImage, C::kBoth, WriteFieldPair<OriginX, OriginY>,
                ReadFieldPair<OriginX, OriginY>},
    FilmPropRow{FILMPROP_ORIGIN_X, L::kSingle, G::kImage, C::kBoth, WriteField<OriginX>, ReadField<OriginX>},
    FilmPropRow{FILMPROP_ORIGIN_Y, L::kSingle, G::kImage, C::kBoth, WriteField<OriginY>, ReadField<OriginY>},
    FilmPropRow{FILMPROP_IMAGE_SIZE, L::kPair, G::kImage, C::kBefore, WriteImageSize,
                ReadFieldPair<ImageWidth, ImageHeight>},
    FilmPropRow{FILMPROP_PIXELS, L::kAddress, G::kImage, C::kNone, nullptr, ReadPixelsAddress},
    FilmPropRow{FILMPROP_ALPHA, L::kAddress, G::kAlpha, C::kNone, nullptr, ReadAlphaAddress},
    FilmPropRow{FILMPROP_PIXEL_FORMAT, L::kSingle, G::kImage, C::kTail, WriteField<PixelFormat>,
                ReadField<PixelFormat>},
    FilmPropRow{FILMPROP_MASK, L::kAddress, G::kImage, C::kNone, nullptr, ReadMaskAddress},
    FilmPropRow{FILMPROP_MASK_ORIGIN, L::kPair, G::kImage, C::kTail, WriteFieldPair<MaskOriginX, MaskOriginY>,
                ReadFieldPair<MaskOriginX, MaskOriginY>},
    FilmPropRow{FILMPROP_MASK_ORIGIN_X, L::kSingle, G::kImage, C::kTail, WriteField<MaskOriginX>,
                ReadField<MaskOriginX>},
    FilmPropRow{FILMPROP_MASK_ORIGIN_Y, L::kSingle, G::kImage, C::kTail, WriteField<MaskOriginY>,
                ReadField<MaskOriginY>},
    FilmPropRow{FILMPROP_MASK_SIZE, L::kPair, G::kImage, C::kTail, WriteMaskSize, ReadMaskSize},
    FilmPropRow{FILMPROP_IMAGE_MASK_SIZE, L::kPair, G::kNone, C::kBoth, WriteImageMaskSize, nullptr},
    FilmPropRow{FILMPROP_IMAGE_MASK_ORIGIN, L::kPair, G::kNone, C::kBoth, WriteImageMaskOrigin, nullptr},
    // Text: nothing is drawn until the markup runs, so only the count marks.
    FilmPropRow{FILMPROP_TEXT, L::kString, G::kText, C::kNone, WriteText, nullptr},
    FilmPropRow{FILMPROP_TEXT_TOTAL, L::kSingle, G::kText, C::kNone, nullptr, ReadField<TextTotal>},
    FilmPropRow{FILMPROP_TEXT_COUNT, L::kSingle, G::kText, C::kMark, WriteTextCount, ReadField<TextShown>},
    FilmPropRow{FILMPROP_TEXT_FACE, L::kString, G::kText, C::kNone, WriteTextFace, nullptr},
    FilmPropRow{FILMPROP_TEXT_HEIGHT, L::kSingle, G::kText, C::kNone, WriteTextAttribute<kTextFontHeight>,
                ReadField<FontHeight>},
    FilmPropRow{FILMPROP_TEXT_ADVANCE, L::kSingle, G::kText, C::kNone, WriteTextAttribute<kTextAdvance>,
                ReadField<Advance>},
    FilmPropRow{FILMPROP_TEXT_LINE_ADVANCE, L::kSingle, G::kText, C::kNone,
                WriteTextAttribute<kTextLineAdvance>, ReadField<LineAdvance>},
    FilmPropRow{FILMPROP_TEXT_COLOR, L::kSingle, G::kText, C::kNone, WriteTextAttribute<kTextColor>,
                ReadTextColor},
    FilmPropRow{FILMPROP_TEXT_WAIT, L::kSingle, G::kText, C::kNone, WriteTextAttribute<kTextCharWait>,
                ReadField<CharWait>},
    FilmPropRow{FILMPROP_TEXT_X, L::kSingle, G::kText, C::kNone, WriteTextAttribute<kTextPenX>,
                ReadField<PenX>},
    FilmPropRow{FILMPROP_TEXT_Y, L::kSingle, G::kText, C::kNone, WriteTextAttribute<kTextPenY>,
                ReadField<PenY>},
    FilmPropRow{FILMPROP_TEXT_POS, L::kPair, G::kText, C::kNone, WriteTextPos, ReadFieldPair<PenX, PenY>},
    // Composition and effect parameters.
    FilmPropRow{FILMPROP_OPACITY, L::kSingle, G::kNone, C::kTail, WriteField<Opacity>, ReadField<Opacity>},
    FilmPropRow{FILMPROP_BRIGHTNESS, L::kSingle, G::kColorAdjust, C::kTail, WriteField<Brightness>,
                ReadField<Brightness>},
    FilmPropRow{FILMPROP_SATURATION, L::kSingle, G::kColorAdjust, C::kTail, WriteField<Saturation>,
                ReadField<Saturation>},
    FilmPropRow{FILMPROP_EFFECT_LEVEL, L::kSingle, G::kNone, C::kTail, WriteField<EffectLevel>, nullptr},
    FilmPropRow{FILMPROP_EFFECT_PARAM1, L::kSingle, G::kNone, C::kTail, WriteField<EffectParam1>,
                ReadField<EffectParam1>},
    FilmPropRow{FILMPROP_EFFECT_PARAM2, L::kSingle, G::kNone, C::kTail, WriteField<EffectParam2>,
                ReadField<EffectParam2>},
    FilmPropRow{FILMPROP_EFFECT_PARAM3, L::kSingle, G::kNone, C::kTail, WriteField<EffectParam3>,
                ReadField<EffectParam3>},
    // Areas: the writes mark what they change themselves.
    FilmPropRow{FILMPROP_INVALIDATE_RECT, L::kPair, G::kNone, C::kNone, WriteInvalidateRect, nullptr},
    FilmPropRow{FILMPROP_HIGHLIGHT_RECT, L::kPair, G::kDisplay, C::kMark, WriteHighlightRect, nullptr},
    // Transition, freezing, source links, cells.
    FilmPropRow{FILMPROP_REDRAW_FUNCS, L::kAddress, G::kNone, C::kTail, WriteRedrawFuncs, nullptr},
    FilmPropRow{FILMPROP_UPDATES, L::kSingle, G::kNone, C::kTail, WriteUpdates, nullptr},
    FilmPropRow{FILMPROP_SOURCE_IMAGE, L::kSingle, G::kImage, C::kNone, WriteSourceImage, nullptr},
    FilmPropRow{FILMPROP_SOURCE_MASK, L::kSingle, G::kImage, C::kNone, WriteSourceMask, nullptr},
    FilmPropRow{FILMPROP_CELL_X, L::kSingle, G::kNone, C::kTail, WriteCellX, ReadCellX},
    FilmPropRow{FILMPROP_CELL_Y, L::kSingle, G::kNone, C::kTail, WriteCellY, ReadCellY},
    // Extensions.
    FilmPropRow{FILMPROP_BLEND_MODE, L::kSingle, G::kNone, C::kTail, WriteBlendMode, ReadBlendMode},
    // The area the Film covers changes with its transform: recomposed before and after.
    FilmPropRow{FILMPROP_SCALE, L::kPair, G::kNone, C::kBoth, WriteScale, ReadScale},
    FilmPropRow{FILMPROP_SCALE_X, L::kSingle, G::kNone, C::kBoth, WriteScaleX, ReadScaleX},
    FilmPropRow{FILMPROP_SCALE_Y, L::kSingle, G::kNone, C::kBoth, WriteScaleY, ReadScaleY},
    FilmPropRow{FILMPROP_ROTATION, L::kSingle, G::kNone, C::kBoth, WriteRotation, ReadRotation},
    FilmPropRow{FILMPROP_ANCHOR, L::kPair, G::kNone, C::kBoth, WriteAnchor, ReadAnchor},
    FilmPropRow{FILMPROP_FLIP, L::kSingle, G::kNone, C::kBoth, WriteFlip, ReadFlip},
    FilmPropRow{FILMPROP_FILTER, L::kSingle, G::kNone, C::kBoth, WriteFilter, ReadFilter},
    // Text layout: shapes what the markup draws next, draws nothing itself.
    FilmPropRow{FILMPROP_TEXT_WRAP, L::kSingle, G::kText, C::kNone, WriteTextWrap, ReadField<TextWrap>},
    FilmPropRow{FILMPROP_TEXT_WRAP_WIDTH, L::kSingle, G::kText, C::kNone, WriteTextWrapWidth,
                ReadField<TextWrapWidth>},
    FilmPropRow{FILMPROP_TEXT_RUBY, L::kSingle, G::kText, C::kNone, WriteTextRuby, ReadTextRuby},
    FilmPropRow{FILMPROP_TEXT_RUBY_HEIGHT, L::kSingle, G::kText, C::kNone, WriteTextRubyHeight,
                ReadField<RubyHeight>},
    FilmPropRow{FILMPROP_TEXT_RUBY_ADVANCE, L::kSingle, G::kText, C::kNone, WriteField<RubyAdvance>,
                ReadField<RubyAdvance>},
    FilmPropRow{FILMPROP_TEXT_RUBY_COLOR, L::kSingle, G::kText, C::kNone, WriteTextRubyColor,
                ReadTextRubyColor},
    // Text decoration: like the style, it applies to the characters drawn next.
    FilmPropRow{FILMPROP_TEXT_OUTLINE_WIDTH, L::kSingle, G::kText, C::kNone, WriteOutlineWidth,
                ReadOutlineWidth},
    FilmPropRow{FILMPROP_TEXT_OUTLINE_COLOR, L::kSingle, G::kText, C::kNone, WriteOutlineColor,
                ReadOutlineColor},
    FilmPropRow{FILMPROP_TEXT_SHADOW_OFFSET, L::kPair, G::kText, C::kNone, WriteShadowOffset,
                ReadShadowOffset},
    FilmPropRow{FILMPROP_TEXT_SHADOW_COLOR, L::kSingle, G::kText, C::kNone, WriteShadowColor,
                ReadShadowColor},
};

// Runs at compile time through the static_assert, so a misplaced row costs nothing at run time.
constexpr bool SortedById() {
    for (size_t i = 1; i < kRows.size(); ++i) {
        // Equal ids fail as well as descending ones: ids 10, 20, 20 return false at i = 2. A
        // duplicate would otherwise be a dead row, as the search stops at the first of the two.
        if (kRows[i - 1].id >= kRows[i].id) return false;
    }
    return true;
}
// A new row goes where its id falls, even if that parts it from related properties. Out of order,
// the binary search could miss ids that are in the table.
static_assert(SortedById(), "the property rows must stay sorted by id");

}  // namespace

// Returns a pointer into the constant table, valid for the life of the program and not owned by
// the caller, or null for an unknown id. Callers must test for null before they look at write or
// read.
const FilmPropRow* FindFilmPropRow(int32_t id) {
    // Finds the first row whose id is not below the key, which need not be a match: among ids 10,
    // 20 and 30, key 25 lands on 30.
    auto it = std::lower_bound(kRows.begin(), kRows.end(), id,
                               [](const FilmPropRow& row, int32_t key) { return row.id < key; });
    // The end test comes first because the end iterator must not be dereferenced. The equality
    // test then rejects a neighbour, so key 25 landing on 30 gives null.
    return it != kRows.end() && it->id == id ? &*it : nullptr;
}

// The layout depends on the id alone, so it can be asked for before any Film is looked up. An
// unknown id is not reported here; the handlers refuse it when they look up the same row.
PropLayout FilmPropLayout(int32_t propId) {
    const FilmPropRow* row = FindFilmPropRow(propId);
    return row ? row->layout : PropLayout::kSingle;
}

}  // namespace qor
