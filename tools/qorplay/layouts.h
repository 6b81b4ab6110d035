// How the exports read their value pointers, by id: the player needs it to
// know how many operands a line takes and what to point at.
#pragma once

#include <cstdint>

namespace qorplay {

enum class Layout : uint8_t {
    Single,  // one int32_t
    Pair,    // two int32_t
    Rect,    // a packed rectangle: written as left top right bottom
    String,  // zero-terminated Shift-JIS
    Handle,  // intptr_t
};

Layout FilmPropLayout(int64_t propId);
Layout QorPropLayout(int64_t propId);
Layout SettingLayout(int64_t settingId);

// Operand words after an opcode, or -1 for a word that is no opcode.
int OpcodeOperands(int64_t opcode);

// What the subject (low word of wParam) and the value (lParam) of an engine
// notification name.
enum class EventPart { Action, Film, Number };
EventPart EventSubject(int64_t code);
EventPart EventValue(int64_t code);

}  // namespace qorplay
