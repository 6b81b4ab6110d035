#include "platform/shift_jis.h"

#include <iconv.h>

#include <cstring>
#include <mutex>

namespace qor::platform {
namespace {

// One iconv descriptor per conversion, opened on first use. A descriptor holds
// shift state and is not safe for concurrent use, hence the lock.
struct Converter {
    Converter(const char* target, const char* source) : to(target), from(source) {}
    const char* to;
    const char* from;
    std::mutex lock;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    bool tried = false;

    // Converts in[0..n) into out; the bytes written, or -1.
    ptrdiff_t Convert(const char* in, size_t n, char* out, size_t room) {
        std::lock_guard guard(lock);
        if (!tried) {
            tried = true;
            cd = iconv_open(to, from);
        }
        if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // forget the state of a failed call
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t srcLeft = n;
        size_t dstLeft = room;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return -1;
        if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return -1;
        return dst - out;
    }
};

Converter& ToUtf32() {
    static Converter c("UTF-32LE", "CP932");
    return c;
}

Converter& ToUtf8() {
    static Converter c("UTF-8", "CP932");
    return c;
}

Converter& FromUtf32() {
    static Converter c("CP932", "UTF-32LE");
    return c;
}

}  // namespace

int32_t UnicodeToShiftJis(uint32_t codePoint, char out[2]) {
    const unsigned char in[4] = {
        static_cast<unsigned char>(codePoint), static_cast<unsigned char>(codePoint >> 8),
        static_cast<unsigned char>(codePoint >> 16), static_cast<unsigned char>(codePoint >> 24)};
    char converted[8];
    const ptrdiff_t n =
        FromUtf32().Convert(reinterpret_cast<const char*>(in), sizeof in, converted, sizeof converted);
    if (n < 1 || n > 2) return 0;
    out[0] = converted[0];
    out[1] = converted[n - 1];
    return static_cast<int32_t>(n);
}

uint32_t ShiftJisToUnicode(uint32_t code) {
    if (code > 0xFFFF) return 0;
    char in[2];
    size_t n = 0;
    if (code > 0xFF) in[n++] = static_cast<char>(code >> 8);
    in[n++] = static_cast<char>(code & 0xFF);
    unsigned char out[8];
    // One character must come out: a lead byte alone or an invalid pair gives none.
    if (ToUtf32().Convert(in, n, reinterpret_cast<char*>(out), sizeof out) != 4) return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
}

std::string ShiftJisToUtf8(const char* s) {
    if (s == nullptr) return {};
    try {
        size_t n = std::strlen(s);
        // A CP932 character of one or two bytes becomes at most three UTF-8 bytes.
        std::string out(n * 3 + 1, '\0');
        ptrdiff_t written = ToUtf8().Convert(s, n, out.data(), out.size());
        if (written < 0) return {};
        out.resize(static_cast<size_t>(written));
        return out;
    } catch (...) {  // a name too long to hold converts to nothing
        return {};
    }
}

}  // namespace qor::platform
