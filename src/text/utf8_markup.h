#pragma once
// UTF-8 text with its markup codes in braces, turned into the CP932 markup
// the text Films read.
#include <cstdint>
#include <string>
#include <string_view>

#include "qor/host.h"

namespace qor {

// Appends the markup for `utf8` to *out; false with *error filled on the
// first fault (flags as QorUtf8ToMarkup).
bool Utf8ToMarkup(std::string_view utf8, int32_t flags, std::string* out, QorTextError* error);

}  // namespace qor
