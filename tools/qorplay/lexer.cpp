/*
 * Cuts a script line into tokens in one pass from left to right, one index moving through blanks,
 * strings and words until the line ends or a comment begins. Strings are unescaped into two
 * parallel forms: the text for showing, and pieces that remember which bytes were written as \xHH.
 * EngineBytes later turns the pieces into what the engine reads, and the tokenizer itself calls it
 * for wide strings to find out how they will look.
 */
#include "lexer.h"

#include <cctype>

#include "engine_text.h"

namespace qorplay {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects rest to begin with '#'. Six hex digits must be followed by the end, a blank or one of )
// , | so #102040 is a colour, while #1020405 starts a comment.
bool IsColour(std::string_view rest) {
    if (rest.size() < 7) return false;
    for (size_t i = 1; i < 7; ++i)
        if (HexValue(rest[i]) < 0) return false;
    return rest.size() == 7 || IsBlank(rest[7]) || rest[7] == ')' || rest[7] == ',' || rest[7] == '|';
}

// Starts with *i on the opening quote and, on success only, leaves it just past the closing one.
bool ReadString(std::string_view line, size_t* i, Token* token, std::string* error) {
    // Neighbouring bytes of the same kind join one piece, so a multi-byte UTF-8 character, added
    // byte by byte, reaches the converter whole. "ab\x81\x40c" gives three pieces: ab, two raw
    // bytes, c.
    auto append = [&](bool raw, std::string_view bytes) {
        if (token->pieces.empty() || token->pieces.back().first != raw) token->pieces.push_back({raw, ""});
        token->pieces.back().second += bytes;
        token->text += bytes;
    };
    for (size_t k = *i + 1; k < line.size(); ++k) {
        const char c = line[k];
        if (c == '"') {
            *i = k + 1;
            return true;
        }
        if (c != '\\') {
            append(false, std::string_view(&line[k], 1));
            continue;
        }
        // A backslash at the very end escapes nothing and falls through to the missing-quote
        // error.
        if (++k >= line.size()) break;
        switch (line[k]) {
            case 'n':
                append(false, "\n");
                break;
            case 't':
                append(false, "\t");
                break;
            case '\\':
                append(false, "\\");
                break;
            case '"':
                append(false, "\"");
                break;
            case 'x': {
                const int hi = k + 1 < line.size() ? HexValue(line[k + 1]) : -1;
                const int lo = k + 2 < line.size() ? HexValue(line[k + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    *error = "\\x needs two hex digits";
                    return false;
                }
                const char byte = static_cast<char>(hi * 16 + lo);
                append(true, std::string_view(&byte, 1));
                // Skips the two digits; the loop's own step then passes the x's last position.
                k += 2;
                break;
            }
            default:
                *error = std::string("unknown escape \\") + line[k] + " (known: \\n \\t \\\\ \\\" \\xHH)";
                return false;
        }
    }
    *error = "the string has no closing quote";
    return false;
}

// What a wide string shows, for printing it: the engine's bytes read back.
// A text that does not convert keeps its spelling; the engine's use of it
// reports the fault.
void ShowWide(Token* token) {
    std::string bytes, error;
    if (EngineBytes(*token, &bytes, &error)) token->text = ShiftJisToUtf8(bytes);
}

}  // namespace

bool Tokenize(std::string_view line, std::vector<Token>* out, std::string* error) {
    out->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        Token token;
        token.column = static_cast<int>(i) + 1;
        // Tested only where a token starts, so a '#' inside a word stays part of it.
        if (line[i] == '#' && !IsColour(line.substr(i))) break;
        const bool wide = line.substr(i).starts_with("w\"");
        if (line[i] == '"' || wide) {
            token.kind = Token::String;
            token.wide = wide;
            // Steps onto the quote, where ReadString expects to start; the column still points at
            // the w.
            if (wide) ++i;
            if (!ReadString(line, &i, &token, error)) return false;
            if (wide) ShowWide(&token);
            out->push_back(std::move(token));
            continue;
        }
        int depth = 0;
        const size_t start = i;
        // Blanks end a word only at depth 0, which keeps rgb(255, 0, 0) in one piece. Groups may
        // nest.
        while (i < line.size() && (depth > 0 || !IsBlank(line[i]))) {
            if (line[i] == '"') {
                *error = "a quote inside a word; put a blank before the string";
                return false;
            }
            if (line[i] == '(') ++depth;
            if (line[i] == ')' && --depth < 0) {
                *error = "')' without '('";
                return false;
            }
            ++i;
        }
        if (depth > 0) {
            *error = "'(' is not closed on this line";
            return false;
        }
        token.text = std::string(line.substr(start, i - start));
        out->push_back(std::move(token));
    }
    return true;
}

std::string Excerpt(std::string_view word) {
    constexpr size_t kMost = 40;
    if (word.size() <= kMost) return std::string(word);
    // Looks at the first byte to be dropped: while it is a UTF-8 continuation byte, the cut moves
    // back. A three-byte character at bytes 39 to 41 is left out whole, with the cut at 39.
    size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return std::string(word.substr(0, cut)) + "...";
}

// An empty string has no pieces and gives no bytes. On failure out may hold the pieces converted
// so far, so use it only after true.
bool EngineBytes(const Token& token, std::string* out, std::string* error) {
    out->clear();
    for (const auto& [raw, bytes] : token.pieces) {
        if (raw) {
            *out += bytes;
            continue;
        }
        std::string converted;
        if (!EngineMarkup(bytes, token.wide, &converted, error)) return false;
        *out += converted;
    }
    return true;
}

}  // namespace qorplay
