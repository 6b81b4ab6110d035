// Splits one line of a scene script into words and strings.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorplay {

struct Token {
    enum Kind { Word, String };
    Kind kind = Word;
    // A word as written; for a string its UTF-8 content with escapes applied
    // (for a wide string, as the engine will show it).
    std::string text;
    bool wide = false;
    // A string in pieces: (raw, bytes). \xHH escapes are raw bytes that go to
    // the engine unconverted; the other pieces are UTF-8.
    std::vector<std::pair<bool, std::string>> pieces;
    int column = 0;  // 1-based
};

// Words run to the next blank, except that a parenthesised group may hold
// blanks: `rgb(255, 0, 0)` is one word. A '#' that does not begin a colour
// (#RRGGBB) starts a comment. A string written w"..." is wide: text proper
// for QorUtf8ToMarkup, whose ASCII letters, digits, punctuation and spaces
// become their full-width forms (U+FF01 to U+FF5E, U+3000), the only ones
// the engine types, and whose markup codes stand in braces ({C0030}); line
// feeds and \xHH bytes stay as they are. Returns false with a message on a
// broken string or an unclosed parenthesis.
bool Tokenize(std::string_view line, std::vector<Token>* out, std::string* error);

// The start of a word for an error message: at most a few dozen bytes (cut
// at a character boundary) followed by "...", so that a runaway word does not
// flood the message.
std::string Excerpt(std::string_view word);

// The string's bytes for the engine: UTF-8 pieces converted to Shift-JIS
// markup by the library's converter, \xHH bytes as they are.
bool EngineBytes(const Token& token, std::string* out, std::string* error);

}  // namespace qorplay
