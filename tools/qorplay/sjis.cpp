/*
 * Converts text through iconv in a single call, and on failure works out which character or byte
 * stopped it. The UTF-8 decoder serves only that message. The output is filled only when the whole
 * text converts.
 */
#include "sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace qorplay {

namespace {

// The code point starting at s (which is not empty), or -1 when the bytes are
// not UTF-8.
long DecodeUtf8(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
    // continuation byte cannot start a character and gives -1.
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    if (extra < 0 || s.size() <= static_cast<size_t>(extra)) return -1;
    // The mask keeps the lead byte's payload. For E3 81 82 that is 3, then 0xC1, then 0x3042.
    long cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (b & 0x3F);
    }
    return cp;
}

}  // namespace

bool Utf8ToShiftJis(std::string_view utf8, std::string* out, std::string* error) {
    out->clear();
    if (utf8.empty()) return true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (error) *error = "this system's iconv has no CP932 (Shift-JIS) conversion";
        return false;
    }
    // CP932 needs at most two bytes per character, so this cannot run out.
    std::string result(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = result.data();
    size_t dstLeft = result.size();
    bool ok = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
    if (!ok && error) {
        // iconv leaves `in` at the input it could not convert, so the rest starts with the
        // culprit.
        const std::string_view rest(in, inLeft);
        const long cp = DecodeUtf8(rest);
        char text[64];
        if (errno == EILSEQ && cp >= 0)
            std::snprintf(text, sizeof text, "U+%04lX has no Shift-JIS (CP932) form", cp);
        else
            std::snprintf(text, sizeof text, "the text is not valid UTF-8 at byte %zu", utf8.size() - inLeft);
        *error = text;
    }
    iconv_close(cd);
    if (ok) {
        // Cuts off the part of the buffer that was not written.
        result.resize(result.size() - dstLeft);
        *out = std::move(result);
    }
    return ok;
}

}  // namespace qorplay
