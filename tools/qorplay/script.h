// A scene script as read and checked, before anything runs.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr.h"
#include "generators.h"
#include "layouts.h"
#include "pool.h"

namespace qorplay {

enum class Op : uint8_t {
    // One statement per export, named as the export.
    SetQORSetting,
    InitializeQOR,
    TerminateQOR,
    RaiseQOREvent,
    SetQORProp,
    GetQORProp,
    AddFilm,
    RemoveFilm,
    RemoveFilmChildren,
    SetFilmProp,
    GetFilmProp,
    CallFilmMethod,
    AddAction,
    RemoveAction,
    SetActProp,
    GetActProp,
    CallActMethod,
    ProgressAction,
    ExeQueue,
    Redraw,
    Blt,
    WaitBlt,
    GetRedrawFuncs,
    BitBltMask,
    AddActionScript,
    ClearActionTable,
    EndCommonActionTable,
    // The player's own statements.
    Display,
    Film,
    Action,
    Picture,
    Mask,
    WaitTime,
    WaitFrames,
    WaitEvent,
    Click,
    On,
    Print,
    Save,
};

// One operand of a call: a value (or the values of a pair or rectangle), a
// string (already Shift-JIS for the engine, UTF-8 for `print` and file names;
// zero-terminated in its Program) or null (a null value pointer).
struct Arg {
    enum Kind : uint8_t { Value, Text, Null };
    Kind kind = Value;
    Expr expr;
    std::span<const Expr> parts;  // a pair or a rectangle: its values in order
    std::string_view bytes;
};

inline Arg NullArg() { return Arg{Arg::Null, {}, {}, {}}; }
inline Arg ValueArg(Expr e) { return Arg{Arg::Value, e, {}, {}}; }
inline Arg TextArg(std::string_view kept) { return Arg{Arg::Text, {}, {}, kept}; }

// wait EVENT [from SUBJECT] [timeout DURATION], and the event of an `on`.
struct EventWait {
    int64_t code = 0;
    bool hasSubject = false;
    Expr subject;
    int64_t timeoutMs = 60000;
};

struct Statement;

// What only some statements have, kept apart so that the common ones stay
// small.
struct StatementDetails {
    std::string_view name;                   // the Film or Action a line declares
    std::span<const std::string_view> outs;  // variables a getter sets
    std::span<const Expr> words;             // action: the script
    std::shared_ptr<const Source> source;    // picture, mask
    EventWait event;                         // wait for an event, on
    const Statement* handler = nullptr;      // on
};

// Scripts may hold millions of lines: a statement is a small record, its
// operands and details are kept in its Program's pools and its line's text
// stays in the Program's source.
struct Statement {
    int line = 0;
    uint32_t textBegin = 0, textSize = 0;  // the line as written, in Program::source
    Op op = Op::Print;
    Layout layout = Layout::Single;  // how the value operands are pointed at
    std::span<const Arg> args;       // operands in order
    const StatementDetails* details = &kNoDetails;

    static const StatementDetails kNoDetails;
};

// A statement as its line is read, before its Program keeps it.
struct StatementDraft {
    int line = 0;
    uint32_t textBegin = 0, textSize = 0;
    Op op = Op::Print;
    Layout layout = Layout::Single;
    std::vector<Arg> args;
    std::vector<std::string_view> outs;
    std::vector<Expr> words;
    StatementDetails details;  // all but outs and words
};

class Program {
  public:
    std::string path;
    std::string source;  // the script as read
    std::deque<Statement> statements;

    std::string_view Text(const Statement& st) const {
        return std::string_view(source).substr(st.textBegin, st.textSize);
    }

    // Keep a piece for the Program's life. The names of a value's operations
    // are kept along with it.
    Expr KeepExpr(std::span<const ExprOp> ops);
    std::span<const Expr> KeepExprs(std::span<const Expr> exprs) { return exprs_.Keep(exprs); }
    std::string_view KeepText(std::string_view text);  // zero-terminated
    // The compact record of a statement read; its pieces are kept already.
    Statement Keep(const StatementDraft& draft);
    const Statement& KeepHandler(const StatementDraft& draft) { return handlers_.KeepOne(Keep(draft)); }

  private:
    Pool<ExprOp> ops_;
    Pool<Expr> exprs_;
    Pool<char> chars_;
    Pool<Arg> args_;
    Pool<std::string_view> names_;
    Pool<StatementDetails> details_;
    Pool<Statement> handlers_;
};

}  // namespace qorplay
