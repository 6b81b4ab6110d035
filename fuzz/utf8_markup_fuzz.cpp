// Arbitrary bytes as UTF-8 for QorUtf8ToMarkup, in both modes: it must
// either convert, giving as many bytes as it says and no terminator inside,
// or name a fault that lies inside the text; and its output must count in
// both grammars without a read past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qor/host.h"
#include "text/markup.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int32_t flags = data[0] & QORTEXT_ASCII_AS_CODES;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t length = std::strlen(text.c_str());
    QorTextError error{};
    const int32_t n = QorUtf8ToMarkup(text.c_str(), flags, nullptr, 0, &error);
    if (n < 0) {
        Check(error.reason != QORTEXT_OK && error.offset >= 0 && static_cast<size_t>(error.offset) < length);
        return 0;
    }
    Check(error.reason == QORTEXT_OK && n <= 2 * static_cast<int32_t>(length));
    std::string out(static_cast<size_t>(n) + 1, 'x');
    Check(QorUtf8ToMarkup(text.c_str(), flags, out.data(), n + 1, &error) == n);
    Check(std::strlen(out.c_str()) == static_cast<size_t>(n));
    for (qor::MarkupGrammar grammar : {qor::MarkupGrammar::kPlain, qor::MarkupGrammar::kRuby}) {
        qor::CountDisplayUnits(out.c_str(), grammar);
    }
    return 0;
}
