#include "warnings.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "qor/ext.h"
#include "qor/qor.h"

namespace qorplay {

namespace {

bool Is(const Expr& e, int64_t value) { return e.IsConstant() && e.Constant() == value; }

bool IsValue(const Arg& a, int64_t value) { return a.kind == Arg::Value && Is(a.expr, value); }

// The Film a value names on its own, or "".
std::string_view NameIn(const Expr& e) {
    return e.ops.size() == 1 && e.ops[0].kind == ExprOp::Name ? e.ops[0].name : std::string_view();
}

// Whether the statement may make the engine compose a display; a value known
// only while running counts as yes.
bool Composes(const Statement& st) {
    if (st.details->handler && Composes(*st.details->handler)) return true;
    switch (st.op) {
        case Op::Redraw:
            return true;
        case Op::SetQORProp:
            if (IsValue(st.args[0], QORPROP_AUTO_REDRAW))
                return st.args[1].kind == Arg::Value && !Is(st.args[1].expr, 0);
            break;
        case Op::CallFilmMethod:
            if (!st.args[1].expr.IsConstant()) return true;
            break;
        default:
            break;
    }
    // FILMMETHOD_REDRAW_NOW as a method, a script word or a word appended.
    for (const Arg& a : st.args)
        if (IsValue(a, FILMMETHOD_REDRAW_NOW)) return true;
    for (const Expr& word : st.details->words)
        if (Is(word, FILMMETHOD_REDRAW_NOW)) return true;
    return false;
}

// A hexadecimal field of markup; no digits read as 0.
int HexField(std::string_view field) {
    int value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value, 16);
    return value;
}

// The operand bytes after the markup code at `at`, or -1 when the byte there
// is no code.
int OperandBytes(std::string_view text, size_t at) {
    static constexpr int kOperands[] = {0, 8, 4, 6, 2, 3, 3, 3, 4, 4, 4, 4, 12, 0, 0, 8, 8, 8, 8, 8};
    const char code = text[at];
    if (code < 'A' || code > 'T') return -1;
    if (code == 'E') return 2 + HexField(text.substr(std::min(at + 1, text.size()), 2));  // a face name
    return kOperands[code - 'A'];
}

// Where the engine would begin a character at an ASCII byte, or npos. With
// the ruby codes on, U and W are codes and V runs to its W.
size_t FirstAsciiCharacter(std::string_view text, bool rubyCodes) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int operands = OperandBytes(text, i);
        if (byte == '\n' || (rubyCodes && (byte == 'U' || byte == 'W'))) {
            ++i;
        } else if (rubyCodes && byte == 'V') {
            for (++i; i < text.size() && text[i] != 'W'; i += 2) {
            }
        } else if (operands >= 0) {
            i += 1 + static_cast<size_t>(operands);
        } else if (byte >= 0x20 && byte < 0x7F) {
            return i;
        } else {
            i += 2;
        }
    }
    return std::string_view::npos;
}

bool IsTextFilm(const Statement& st) {
    return (st.op == Op::Film || st.op == Op::AddFilm) && st.args[0].expr.IsConstant() &&
           (st.args[0].expr.Constant() & FILMTYPE_TEXT) != 0;
}

}  // namespace

std::vector<std::string> SceneWarnings(const Program& program) {
    std::vector<std::pair<int, std::string>> found;
    const Statement* display = nullptr;
    bool composes = false;
    std::map<std::string_view, int> unsized;  // text Films made without a size, by name
    std::set<std::string_view> sized;
    std::set<std::string_view> rubyCodes;  // text Films that read U, V and W as ruby codes
    for (const Statement& st : program.statements) {
        if (st.op == Op::Display && !display) display = &st;
        composes = composes || Composes(st);
        // film NAME TYPE PARENT X Y WIDTH HEIGHT
        if (IsTextFilm(st) && !(st.op == Op::Film && st.args.size() > 4)) unsized[st.details->name] = st.line;
        const bool setsProp = st.op == Op::SetFilmProp;
        if (setsProp && (IsValue(st.args[1], FILMPROP_SIZE) || IsValue(st.args[1], FILMPROP_IMAGE_SIZE)))
            sized.insert(NameIn(st.args[0].expr));
        if (st.op == Op::Picture) sized.insert(NameIn(st.args[0].expr));
        const std::string_view film = setsProp ? NameIn(st.args[0].expr) : std::string_view();
        if (setsProp && IsValue(st.args[1], FILMPROP_TEXT_RUBY) && st.args[2].kind == Arg::Value) {
            if (Is(st.args[2].expr, 0))
                rubyCodes.erase(film);
            else
                rubyCodes.insert(film);
        }
        if (setsProp && IsValue(st.args[1], FILMPROP_TEXT) && st.args[2].kind == Arg::Text) {
            const size_t at = FirstAsciiCharacter(st.args[2].bytes, rubyCodes.contains(film));
            if (at != std::string_view::npos)
                found.push_back({st.line, std::string("the text has ASCII '") + st.args[2].bytes[at] +
                                              "' where a character begins, and the engine types two-byte "
                                              "characters only: write full-width text, or w\"...\""});
        }
    }
    if (display && !composes)
        found.push_back({display->line,
                         "nothing ever composes the display: without SetQORProp QORPROP_AUTO_REDRAW 1, "
                         "Redraw or FILMMETHOD_REDRAW_NOW every frame stays black"});
    for (const auto& [name, line] : unsized)
        if (!sized.contains(name))
            found.push_back({line, "the text Film '" + std::string(name) +
                                       "' has no size, so nothing it types will show (film NAME TYPE "
                                       "PARENT X Y WIDTH HEIGHT gives one)"});
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> warnings;
    for (const auto& [line, message] : found)
        warnings.push_back(program.path + ":" + std::to_string(line) + ": warning: " + message);
    return warnings;
}

}  // namespace qorplay
