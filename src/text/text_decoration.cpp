/*
 * Allocates the outline and shadow record on demand and frees it, emptying the glyph cache inside
 * it before the record goes.
 */
#include "text/text_decoration.h"

#include <new>

#include "text/glyph.h"

namespace qor {

TextDecoration* EnsureDecoration(TextState& text) {
    if (text.decoration == nullptr) text.decoration = new (std::nothrow) TextDecoration{};
    return text.decoration;
}

void DestroyDecoration(TextState& text) {
    if (text.decoration == nullptr) return;
    ClearBorderCache(text);
    delete text.decoration;
    text.decoration = nullptr;
}

}  // namespace qor
