#include "text/utf8_markup.h"

#include "platform/shift_jis.h"
#include "text/markup.h"

namespace qor {
namespace {

constexpr uint32_t kNotUtf8 = 0xFFFFFFFFu;

// The code point at the start of `s` (not empty) and its byte length; kNotUtf8
// for bytes that are not UTF-8: a bad lead or continuation byte, an overlong
// form, a surrogate or a value past U+10FFFF.
uint32_t DecodeUtf8(std::string_view s, size_t* length) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    if (extra < 0 || s.size() <= static_cast<size_t>(extra)) return kNotUtf8;
    uint32_t cp = extra == 0 ? b0 : b0 & (0x3Fu >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80) return kNotUtf8;
        cp = cp << 6 | (b & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kNotUtf8;
    *length = static_cast<size_t>(extra) + 1;
    return cp;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when `codes` is whole markup codes: each a line feed, a ruby code, or
// a letter 'A'..'T' whose operand digits are all hex digits.
bool WholeCodes(std::string_view codes) {
    for (size_t i = 0; i < codes.size();) {
        const auto first = static_cast<unsigned char>(codes[i]);
        if (IsRubyCode(first, MarkupGrammar::kRuby)) {
            ++i;
            continue;
        }
        if (first != '\n' && (first < 'A' || first > 'T')) return false;
        const int64_t length = MarkupUnitLength(codes.data() + i, static_cast<int64_t>(codes.size() - i));
        if (length == 0) return false;
        const size_t digits = first == 'E' ? 2 : static_cast<size_t>(length) - 1;
        for (size_t d = 1; d <= digits; ++d)
            if (!IsHexDigit(codes[i + d])) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

struct Converter {
    std::string_view text;
    int32_t flags;
    std::string* out;
    QorTextError* error;

    bool Fail(int32_t reason, size_t offset, uint32_t codePoint = 0) {
        *error = QorTextError{reason, static_cast<int32_t>(offset), codePoint};
        return false;
    }

    // The character at `at` of text proper, as the engine shows it.
    bool Character(uint32_t cp, size_t at, bool widen) {
        if (cp == '\n') {
            *out += '\n';
            return true;
        }
        if (widen && cp >= 0x20 && cp < 0x7F) cp = cp == ' ' ? 0x3000 : 0xFF01 + (cp - '!');
        char bytes[2];
        if (cp < 0x20 || cp == 0x7F || platform::UnicodeToShiftJis(cp, bytes) != 2) {
            return Fail(QORTEXT_NO_CP932, at, cp);
        }
        out->append(bytes, 2);
        return true;
    }

    // The escape whose '{' is at `at`; *next receives where reading goes on.
    bool Escape(size_t at, size_t* next) {
        const size_t close = text.find('}', at + 1);
        if (close == std::string_view::npos) return Fail(QORTEXT_BAD_ESCAPE, at);
        std::string codes;
        for (size_t i = at + 1; i < close;) {
            size_t length = 0;
            const uint32_t cp = DecodeUtf8(text.substr(i), &length);
            if (cp == kNotUtf8) return Fail(QORTEXT_BAD_UTF8, i);
            char bytes[2];
            const int32_t n =
                cp < 0x80 ? (bytes[0] = static_cast<char>(cp), 1) : platform::UnicodeToShiftJis(cp, bytes);
            if (n == 0) return Fail(QORTEXT_NO_CP932, i, cp);
            codes.append(bytes, static_cast<size_t>(n));
            i += length;
        }
        if (!WholeCodes(codes)) return Fail(QORTEXT_BAD_ESCAPE, at);
        *out += codes;
        *next = close + 1;
        return true;
    }

    bool Run() {
        const bool asCodes = (flags & QORTEXT_ASCII_AS_CODES) != 0;
        for (size_t i = 0; i < text.size();) {
            if (!asCodes && text[i] == '{' && (i + 1 >= text.size() || text[i + 1] != '{')) {
                if (!Escape(i, &i)) return false;
                continue;
            }
            size_t length = 0;
            const uint32_t cp = DecodeUtf8(text.substr(i), &length);
            if (cp == kNotUtf8) return Fail(QORTEXT_BAD_UTF8, i);
            if (asCodes && cp < 0x80) {
                *out += static_cast<char>(cp);
            } else if (!Character(cp, i, !asCodes)) {
                return false;
            }
            if (!asCodes && cp == '{') ++length;  // "{{" is one literal brace
            i += length;
        }
        return true;
    }
};

}  // namespace

bool Utf8ToMarkup(std::string_view utf8, int32_t flags, std::string* out, QorTextError* error) {
    *error = QorTextError{QORTEXT_OK, -1, 0};
    return Converter{utf8, flags, out, error}.Run();
}

}  // namespace qor
