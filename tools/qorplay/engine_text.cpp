/*
 * Text goes to the engine through EngineMarkup, which asks the library's converter for the length
 * first and for the bytes second, and comes back through ShiftJisToUtf8, which runs iconv once
 * over the whole input. When the length call fails, Explain turns its reason and position into a
 * sentence for the user. Nothing is kept between calls.
 */
#include "engine_text.h"

#include <iconv.h>

#include <cstdio>

#include "qor/host.h"

namespace qorplay {

namespace {

std::string Explain(const QorTextError& e) {
    char text[128];
    switch (e.reason) {
        case QORTEXT_NO_CP932:
            std::snprintf(text, sizeof text, "U+%04X has no Shift-JIS (CP932) form",
                          static_cast<unsigned>(e.codePoint));
            break;
        case QORTEXT_BAD_UTF8:
            std::snprintf(text, sizeof text, "the text is not valid UTF-8 at byte %d",
                          static_cast<int>(e.offset));
            break;
        case QORTEXT_BAD_ESCAPE:
            std::snprintf(text, sizeof text,
                          "the markup in braces at byte %d is not closed or not whole codes (as in {C0030}; "
                          "{{ is a brace)",
                          static_cast<int>(e.offset));
            break;
        default:
            std::snprintf(text, sizeof text, "the text is too long to convert");
            break;
    }
    return text;
}

}  // namespace

bool EngineMarkup(std::string_view utf8, bool wide, std::string* out, std::string* error) {
    out->clear();
    if (utf8.empty()) return true;
    const std::string text(utf8);  // the converter reads a zero-terminated string
    const int32_t flags = wide ? 0 : QORTEXT_ASCII_AS_CODES;
    QorTextError e{};
    const int32_t n = QorUtf8ToMarkup(text.c_str(), flags, nullptr, 0, &e);
    // A zero byte inside the text would end the C string early and the rest would be dropped
    // silently, so it counts as an error even when the converter succeeds.
    if (n < 0 || text.find('\0') != std::string::npos) {
        if (error) *error = n < 0 ? Explain(e) : "the text holds a zero byte";
        return false;
    }
    // The buffer has one byte more than the measured length, for the terminator; the resize below
    // cuts it off again.
    std::string result(static_cast<size_t>(n) + 1, '\0');
    QorUtf8ToMarkup(text.c_str(), flags, result.data(), n + 1, &e);
    result.resize(static_cast<size_t>(n));
    *out = std::move(result);
    return true;
}

std::string ShiftJisToUtf8(std::string_view sjis) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Three bytes out per byte in is enough: a one-byte half-width katakana becomes three UTF-8
    // bytes, and a two-byte character needs no more than three.
    std::string result(sjis.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(sjis.data());
    size_t inLeft = sjis.size();
    char* dst = result.data();
    size_t dstLeft = result.size();
    const bool ok = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return {};
    result.resize(result.size() - dstLeft);
    return result;
}

}  // namespace qorplay
