// The host's converter from UTF-8 to the markup the text Films read.
#include <cstring>
#include <string>

#include "qor/host.h"
#include "text/utf8_markup.h"

namespace {

// Past this the markup, at most twice the text, would not fit an int32.
constexpr size_t kMaxText = 0x3FFFFFFF;

int32_t Refuse(QorTextError* error, char* out, int32_t outSize, QorTextError fault) {
    if (error != nullptr) *error = fault;
    if (out != nullptr && outSize > 0) out[0] = '\0';
    return -1;
}

}  // namespace

extern "C" QOR_API int32_t QorUtf8ToMarkup(const char* utf8, int32_t flags, char* out, int32_t outSize,
                                           QorTextError* error) noexcept {
    constexpr QorTextError kBadArgument{QORTEXT_BAD_ARGUMENT, -1, 0};
    if (utf8 == nullptr || (flags & ~QORTEXT_ASCII_AS_CODES) != 0 || outSize < 0 ||
        (out == nullptr && outSize > 0)) {
        return Refuse(error, out, outSize, kBadArgument);
    }
    const size_t length = std::strlen(utf8);
    if (length > kMaxText) return Refuse(error, out, outSize, kBadArgument);
    try {
        std::string markup;
        QorTextError outcome{};
        if (!qor::Utf8ToMarkup({utf8, length}, flags, &markup, &outcome))
            return Refuse(error, out, outSize, outcome);
        if (error != nullptr) *error = outcome;
        if (outSize > 0) {
            const size_t n = markup.size() < static_cast<size_t>(outSize) ? markup.size()
                                                                          : static_cast<size_t>(outSize) - 1;
            std::memcpy(out, markup.data(), n);
            out[n] = '\0';
        }
        return static_cast<int32_t>(markup.size());
    } catch (...) {  // memory for the markup could not be had
        return Refuse(error, out, outSize, kBadArgument);
    }
}
