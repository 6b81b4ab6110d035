#include "text/line_break.h"

#include <algorithm>
#include <array>

#include "film/film.h"
#include "platform/wrap.h"
#include "qor/ext.h"
#include "text/hex_field.h"
#include "text/markup.h"
#include "text/text_state.h"

namespace qor {
namespace {

struct ClassOf {
    uint16_t code;
    BreakClass cls;
};

using B = BreakClass;

// Sorted by code for the lookup.
constexpr std::array kClasses = {
    ClassOf{0x8140, B::kSpace},    // full-width space
    ClassOf{0x8141, B::kHanging},  // 、
    ClassOf{0x8142, B::kHanging},  // 。
    ClassOf{0x8143, B::kHanging},  // ，
    ClassOf{0x8144, B::kHanging},  // ．
    ClassOf{0x8145, B::kNoStart},  // ・
    ClassOf{0x8146, B::kNoStart},  // ：
    ClassOf{0x8147, B::kNoStart},  // ；
    ClassOf{0x8148, B::kNoStart},  // ？
    ClassOf{0x8149, B::kNoStart},  // ！
    ClassOf{0x814A, B::kNoStart},  // ゛
    ClassOf{0x814B, B::kNoStart},  // ゜
    ClassOf{0x8152, B::kNoStart},  // ヽ
    ClassOf{0x8153, B::kNoStart},  // ヾ
    ClassOf{0x8154, B::kNoStart},  // ゝ
    ClassOf{0x8155, B::kNoStart},  // ゞ
    ClassOf{0x8156, B::kNoStart},  // 〃
    ClassOf{0x8158, B::kNoStart},  // 々
    ClassOf{0x815B, B::kNoStart},  // ー
    ClassOf{0x815D, B::kNoStart},  // ‐
    ClassOf{0x8160, B::kNoStart},  // ～
    ClassOf{0x8165, B::kNoEnd},    // ‘
    ClassOf{0x8166, B::kNoStart},  // ’
    ClassOf{0x8167, B::kNoEnd},    // “
    ClassOf{0x8168, B::kNoStart},  // ”
    ClassOf{0x8169, B::kNoEnd},    // （
    ClassOf{0x816A, B::kNoStart},  // ）
    ClassOf{0x816B, B::kNoEnd},    // 〔
    ClassOf{0x816C, B::kNoStart},  // 〕
    ClassOf{0x816D, B::kNoEnd},    // ［
    ClassOf{0x816E, B::kNoStart},  // ］
    ClassOf{0x816F, B::kNoEnd},    // ｛
    ClassOf{0x8170, B::kNoStart},  // ｝
    ClassOf{0x8171, B::kNoEnd},    // 〈
    ClassOf{0x8172, B::kNoStart},  // 〉
    ClassOf{0x8173, B::kNoEnd},    // 《
    ClassOf{0x8174, B::kNoStart},  // 》
    ClassOf{0x8175, B::kNoEnd},    // 「
    ClassOf{0x8176, B::kNoStart},  // 」
    ClassOf{0x8177, B::kNoEnd},    // 『
    ClassOf{0x8178, B::kNoStart},  // 』
    ClassOf{0x8179, B::kNoEnd},    // 【
    ClassOf{0x817A, B::kNoStart},  // 】
    ClassOf{0x818B, B::kNoStart},  // °
    ClassOf{0x818C, B::kNoStart},  // ′
    ClassOf{0x818D, B::kNoStart},  // ″
    ClassOf{0x818E, B::kNoStart},  // ℃
    ClassOf{0x8193, B::kNoStart},  // ％
    ClassOf{0x81F1, B::kNoStart},  // ‰
    ClassOf{0x829F, B::kNoStart},  // ぁ
    ClassOf{0x82A1, B::kNoStart},  // ぃ
    ClassOf{0x82A3, B::kNoStart},  // ぅ
    ClassOf{0x82A5, B::kNoStart},  // ぇ
    ClassOf{0x82A7, B::kNoStart},  // ぉ
    ClassOf{0x82C1, B::kNoStart},  // っ
    ClassOf{0x82E1, B::kNoStart},  // ゃ
    ClassOf{0x82E3, B::kNoStart},  // ゅ
    ClassOf{0x82E5, B::kNoStart},  // ょ
    ClassOf{0x82EC, B::kNoStart},  // ゎ
    ClassOf{0x8340, B::kNoStart},  // ァ
    ClassOf{0x8342, B::kNoStart},  // ィ
    ClassOf{0x8344, B::kNoStart},  // ゥ
    ClassOf{0x8346, B::kNoStart},  // ェ
    ClassOf{0x8348, B::kNoStart},  // ォ
    ClassOf{0x8362, B::kNoStart},  // ッ
    ClassOf{0x8383, B::kNoStart},  // ャ
    ClassOf{0x8385, B::kNoStart},  // ュ
    ClassOf{0x8387, B::kNoStart},  // ョ
    ClassOf{0x838E, B::kNoStart},  // ヮ
    ClassOf{0x8395, B::kNoStart},  // ヵ
    ClassOf{0x8396, B::kNoStart},  // ヶ
    ClassOf{0x8780, B::kNoEnd},    // 〝
    ClassOf{0x8781, B::kNoStart},  // 〟
};

constexpr bool SortedByCode() {
    for (size_t i = 1; i < kClasses.size(); ++i) {
        if (kClasses[i - 1].code >= kClasses[i].code) return false;
    }
    return true;
}
static_assert(SortedByCode(), "the break classes must stay sorted by code");

bool InRange(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }

// A unit's place in the rules: its character code, or kPictureCode.
int32_t UnitCode(const char* unit) {
    const auto first = static_cast<unsigned char>(unit[0]);
    if (first == 'M') return kPictureCode;
    return first << 8 | static_cast<unsigned char>(unit[1]);
}

bool MayHang(int32_t code, bool hanging) {
    const BreakClass cls = ClassifyForBreak(code);
    return cls == BreakClass::kSpace || (hanging && cls == BreakClass::kHanging);
}

// Units looked ahead for one decision at most: a longer run is broken where
// it crosses, which costs no more than a glance per character.
constexpr int32_t kMaxClusterUnits = 64;

// The width that must fit on this line from `unit` on: the display units up
// to the next place a line may end, ruby groups whole, without a last
// character that may hang. Stops early once it passes `room`.
int64_t ClusterWidth(const TextState& text, const char* unit, bool hanging, int64_t room) {
    const MarkupGrammar grammar = GrammarOf(text.layout);
    const char* end = text.buffer + text.length;
    int32_t advance = text.advance;
    bool inGroup = text.layout.group.open;
    bool previousInGroup = false;
    int32_t previous = 0;
    int64_t width = 0;
    int64_t hang = 0;
    for (int32_t units = 0; units < kMaxClusterUnits && unit < end;) {
        const int64_t length = MarkupUnitLength(unit, end - unit, grammar);
        if (length == 0) break;
        const auto first = static_cast<unsigned char>(unit[0]);
        if (first == '\n' || first == 'N' || first == 'A' || first == 'I' || first == 'J') break;
        if (IsRubyCode(first, grammar)) {
            if (first == kRubyBegin) inGroup = true;
            if (first == kRubyText || first == kRubyEnd) inGroup = false;
        } else if (first == 'G') {
            advance = static_cast<int32_t>(ReadHexField(unit + 1, 3));
        } else if (first == 'K') {
            width += static_cast<int32_t>(ReadHexField(unit + 1, 4));
        } else if (IsDisplayUnit(first, grammar)) {
            const int32_t code = UnitCode(unit);
            const bool joined = inGroup && previousInGroup;
            if (previous != 0 && !joined && BreakAllowed(previous, code)) break;
            const int64_t w = DisplayUnitAdvance(unit, advance);
            width += w;
            hang = MayHang(code, hanging) ? w : 0;
            previous = code;
            previousInGroup = inGroup;
            ++units;
            if (width - hang > room) break;
        }
        unit += length;
    }
    return width - hang;
}

void BreakLine(TextState& text) {
    text.penX = 0;
    text.penY = wrap::Add(text.penY, text.lineAdvance);
    text.layout.previousCode = 0;
}

}  // namespace

BreakClass ClassifyForBreak(int32_t code) {
    if (InRange(code, 0x824F, 0x8258) || InRange(code, 0x8260, 0x8279) || InRange(code, 0x8281, 0x829A)) {
        return BreakClass::kWord;  // ０-９, Ａ-Ｚ, ａ-ｚ
    }
    auto it = std::lower_bound(kClasses.begin(), kClasses.end(), code,
                               [](const ClassOf& row, int32_t key) { return row.code < key; });
    return it != kClasses.end() && it->code == code ? it->cls : BreakClass::kOther;
}

bool BreakAllowed(int32_t previous, int32_t next) {
    const BreakClass before = ClassifyForBreak(previous);
    const BreakClass after = ClassifyForBreak(next);
    if (before == BreakClass::kNoEnd) return false;
    if (after == BreakClass::kNoStart || after == BreakClass::kHanging || after == BreakClass::kSpace)
        return false;
    return !(before == BreakClass::kWord && after == BreakClass::kWord);
}

void WrapBeforeUnit(Film& film, const char* unit) {
    TextState& text = film.text;
    TextLayout& layout = text.layout;
    if (layout.wrap == QORWRAP_NONE) return;
    const int32_t code = UnitCode(unit);
    const bool hanging = layout.wrap == QORWRAP_HANGING;
    const int64_t width = layout.wrapWidth > 0 ? layout.wrapWidth : int64_t{film.rect.right} - film.rect.left;
    const bool insideGroup = layout.group.open && layout.group.baseShown > 0;
    // Only a pen right of the line's start gains room from a break.
    if (text.penX > 0 && !insideGroup) {
        const int64_t room = width - text.penX;
        bool fits;
        if (layout.previousCode == 0 || BreakAllowed(layout.previousCode, code)) {
            fits = ClusterWidth(text, unit, hanging, room) <= room;
        } else {
            // Held to the line by the rules: only a run longer than a line
            // gets here, and it breaks where it crosses.
            fits = MayHang(code, hanging) || DisplayUnitAdvance(unit, text.advance) <= room;
        }
        if (!fits) BreakLine(text);
    }
    layout.previousCode = code;
}

}  // namespace qor
