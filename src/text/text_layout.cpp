/*
 * Sets up, frees and rewinds the layout state; destroying it releases the owned ruby style, while
 * a rewind drops only the line and group in progress and keeps the settings.
 */
#include "text/text_layout.h"

#include "qor/ext.h"
#include "text/text_state.h"

namespace qor {

void InitTextLayout(TextLayout& layout) {
    layout = TextLayout{};
    layout.wrap = QORWRAP_NONE;
    layout.rubyHeight = 12;
    layout.rubyAdvance = 12;
    layout.rubyColor = kRubyTextColor;
}

void DestroyTextLayout(TextLayout& layout) {
    if (layout.rubyStyle != nullptr) {
        DestroyTextState(*layout.rubyStyle);
        delete layout.rubyStyle;
    }
    layout = TextLayout{};
}

void ResetLayoutProgress(TextLayout& layout) {
    layout.previousCode = 0;
    layout.group = RubyGroup{};
}

}  // namespace qor
