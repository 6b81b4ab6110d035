#pragma once
// Engine markup written as UTF-8, through the library's own converter.
#include <gtest/gtest.h>

#include <string>

#include "qor/host.h"

namespace qortest {

inline std::string Markup(const char* utf8, int32_t flags = 0) {
    const int32_t n = QorUtf8ToMarkup(utf8, flags, nullptr, 0, nullptr);
    EXPECT_GE(n, 0) << utf8;
    if (n < 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    QorUtf8ToMarkup(utf8, flags, out.data(), n + 1, nullptr);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace qortest
