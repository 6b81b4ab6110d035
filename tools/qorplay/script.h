// A scene script as read and checked, before anything runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr.h"
#include "generators.h"
#include "layouts.h"

namespace qorplay {

enum class Op {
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
// string (already Shift-JIS for the engine, UTF-8 for `print` and file names)
// or null (a null value pointer).
struct Arg {
    enum Kind { Value, Text, Null };
    Kind kind = Value;
    Expr expr;
    std::vector<Expr> parts;  // a pair or a rectangle: its values in order
    std::string bytes;
};

inline Arg NullArg() { return Arg{Arg::Null, {}, {}, {}}; }
inline Arg ValueArg(Expr e) { return Arg{Arg::Value, std::move(e), {}, {}}; }
inline Arg TextArg(std::string bytes) { return Arg{Arg::Text, {}, {}, std::move(bytes)}; }

// Scripts may hold millions of lines: a statement keeps only what it runs
// with, its line's text stays in the Program's source.
struct Statement {
    int line = 0;
    uint32_t textBegin = 0, textSize = 0;  // the line as written, in Program::source
    Op op = Op::Print;
    std::string name;                      // the Film or Action a line declares
    std::vector<Arg> args;                 // operands in order
    std::vector<std::string> outs;         // variables a getter sets
    Layout layout = Layout::Single;        // how the value operands are pointed at
    std::vector<Expr> words;               // action: the script
    std::shared_ptr<const Source> source;  // picture, mask
    // wait for an event: its code, an optional subject, the longest wait.
    int64_t eventCode = 0;
    bool hasSubject = false;
    Expr subject;
    int64_t timeoutMs = 60000;
    std::shared_ptr<Statement> handler;  // on
};

struct Program {
    std::string path;
    std::string source;  // the script as read
    std::vector<Statement> statements;

    std::string_view Text(const Statement& st) const {
        return std::string_view(source).substr(st.textBegin, st.textSize);
    }
};

}  // namespace qorplay
