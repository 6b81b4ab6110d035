#pragma once
// Shift-JIS (code page 932) conversions for face names and character codes.
// Thread-safe.
#include <cstdint>
#include <string>

namespace qor::platform {

// The Unicode code point of one Shift-JIS character: a single byte when
// code < 0x100, else two bytes with the first in the high half (0x82A0 is
// U+3042). 0 when the code names no character.
uint32_t ShiftJisToUnicode(uint32_t code);

// The CP932 bytes of a Unicode code point into out: 1 or 2, first byte
// first; 0 when it has no CP932 form.
int32_t UnicodeToShiftJis(uint32_t codePoint, char out[2]);

// The UTF-8 spelling of a zero-terminated Shift-JIS string; empty when it
// does not convert.
std::string ShiftJisToUtf8(const char* s);

}  // namespace qor::platform
