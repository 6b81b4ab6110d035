#pragma once
// Automatic line wrapping with the Japanese line-breaking rules (kinsoku):
// where a line may end, and whether the next display unit still fits.
#include <cstdint>

struct Film;

namespace qor {

// How a character takes part in line breaking. Codes are two Shift-JIS
// bytes, the first in the high half.
enum class BreakClass : uint8_t {
    kOther,    // breaks on either side
    kNoStart,  // closing brackets, small kana, ー, iteration marks, ・：；？！ ...
    kHanging,  // 、。，．: no line starts with them; they may hang past the edge
    kSpace,    // the full-width space: no line starts with it; it always may hang
    kNoEnd,    // opening brackets: no line ends with them
    kWord,     // full-width letters and digits: a run of them is not split
};

BreakClass ClassifyForBreak(int32_t code);

// Whether a line may end between `previous` and `next` (0 for none: the
// line's start, where there is nothing to break).
bool BreakAllowed(int32_t previous, int32_t next);

// Code standing for an inline picture ('M') in the rules: it breaks like a
// kanji.
constexpr int32_t kPictureCode = 0x10000;

// Before the display unit at `unit` (in the Film's text): with wrapping on, moves the
// pen to the next line when the unit, with what must stay on its line, does
// not fit. Nothing with wrapping off.
void WrapBeforeUnit(Film& film, const char* unit);

}  // namespace qor
