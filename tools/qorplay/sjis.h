// Scene files are UTF-8; the engine reads Shift-JIS (code page 932).
#pragma once

#include <string>
#include <string_view>

namespace qorplay {

// Converts UTF-8 text to CP932. On failure returns false and names the
// character that has no Shift-JIS form (or the bad byte) in *error.
bool Utf8ToShiftJis(std::string_view utf8, std::string* out, std::string* error);

}  // namespace qorplay
