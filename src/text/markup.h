#pragma once
// The text markup interpreter: one unit (a control code or a character) per step.
#include <cstdint>

namespace qor {

// Interprets the unit at the Film's read position: the pause in ms, 0, or -1
// for a wait mark (also when the Film is missing or not a text Film). At the
// end of the text, or at a unit cut short by it, it consumes the rest
// (readPos = length) and returns 0: callers stop on TextAtEnd.
int32_t MarkupStep(int32_t filmId);

// Display units in a zero-terminated markup string.
int32_t CountDisplayUnits(const char* s);

}  // namespace qor
