#include "text/text_state.h"

namespace qor {
namespace {

// Built on first use rather than when the library is loaded, so that loading
// does not wait for the font set-up; destroyed when the library is unloaded.
struct DefaultStyle {
    TextState text;
    DefaultStyle() { InitTextState(text); }
    ~DefaultStyle() { DestroyTextState(text); }
};

}  // namespace

TextState& DefaultTextStyle() {
    static DefaultStyle style;
    return style.text;
}

}  // namespace qor
