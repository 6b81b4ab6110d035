// Text layout properties: automatic wrapping and ruby. Like the other text
// properties they draw nothing; they shape what the markup draws next.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "qor/ext.h"
#include "text/markup.h"
#include "text/text_state.h"

namespace qor {
namespace {

int32_t Refuse() {
    SetLastError(QORERR_PARAM);
    return -1;
}

}  // namespace

int32_t WriteTextWrap(Film& film, PropValue& v) {
    if (v.value < QORWRAP_NONE || v.value > QORWRAP_HANGING) return Refuse();
    film.text.layout.wrap = v.value;
    return 0;
}

int32_t WriteTextWrapWidth(Film& film, PropValue& v) {
    if (v.value < 0) return Refuse();
    film.text.layout.wrapWidth = v.value;
    return 0;
}

// The codes switched change what the unread text holds: it is counted anew.
// Writing the reading already in force switches nothing and keeps the group
// being typed.
int32_t WriteTextRuby(Film& film, PropValue& v) {
    if (v.value != 0 && v.value != 1) return Refuse();
    TextState& text = film.text;
    if (text.layout.ruby == (v.value == 1)) return 0;
    text.layout.ruby = v.value == 1;
    text.layout.group = RubyGroup{};  // a group open under the other reading ends here
    if (text.buffer != nullptr && text.readPos < text.length) {
        text.totalCount =
            text.shownCount + CountDisplayUnits(text.buffer + text.readPos, GrammarOf(text.layout));
    }
    return 0;
}

int32_t WriteTextRubyHeight(Film& film, PropValue& v) {
    if (v.value < 1 || v.value > kMaxRubyHeight) return Refuse();
    film.text.layout.rubyHeight = v.value;
    return 0;
}

void ReadTextRubyColor(Film& film, PropValue& v) {
    v.value = static_cast<int32_t>(film.text.layout.rubyColor);
}

int32_t WriteTextRubyColor(Film& film, PropValue& v) {
    film.text.layout.rubyColor = static_cast<uint32_t>(v.value);
    return 0;
}

void ReadTextRuby(Film& film, PropValue& v) { v.value = film.text.layout.ruby ? 1 : 0; }

}  // namespace qor
