// Scene files are UTF-8; the engine reads Shift-JIS (CP932) markup. The
// library's own converter does the work, so a scene's text becomes exactly
// what a host calling QorUtf8ToMarkup would hand the engine.
#pragma once

#include <string>
#include <string_view>

namespace qorplay {

// Converts the UTF-8 of a string to engine bytes. A wide string is text
// proper with its codes in braces (ASCII turned full-width); a plain one
// holds its codes as written. On failure returns false and says why in
// *error, naming the character that has no Shift-JIS form or the byte where
// the text goes wrong.
bool EngineMarkup(std::string_view utf8, bool wide, std::string* out, std::string* error);

// The UTF-8 spelling of Shift-JIS bytes; empty when they do not convert.
std::string ShiftJisToUtf8(std::string_view sjis);

}  // namespace qorplay
