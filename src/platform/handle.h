#pragma once
// Handles of the platform objects (device contexts, bitmaps, fonts, windows).
// They are opaque numbers looked up in a registry, never raw addresses, so a
// stale or made-up handle from a host is refused instead of followed.
#include <cstdint>

namespace qor::platform {

using Handle = intptr_t;  // 0 is none
constexpr Handle kNoHandle = 0;

}  // namespace qor::platform
