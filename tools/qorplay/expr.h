// Values in scene scripts: numbers (12, -3, 0x1F), durations (500ms, 1.5s),
// colours (#RRGGBB), constants of qor.h by name, declared Film and Action
// names, variables ($x), the helpers rgb(r,g,b), xy(x,y), dc(name),
// funcs(REDRAWFUNC_...) and the word `window`, combined with | + - *.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qorplay {

struct ExprOp {
    enum Kind : uint8_t { Literal, Name, Var, Dc, Funcs, Window, Add, Sub, Mul, Or, Neg, Rgb, PackXy };
    Kind kind = Literal;
    int64_t value = 0;
    std::string_view name;  // Name, Var, Dc: a view of the text parsed, or of its Program once kept
};

// The postfix program of one value, kept by a Program (see script.h).
struct Expr {
    std::span<const ExprOp> ops;
    bool IsConstant() const { return ops.size() == 1 && ops[0].kind == ExprOp::Literal; }
    int64_t Constant() const { return ops.empty() ? 0 : ops[0].value; }
};

// What the parser knows while reading a value.
struct Scope {
    std::function<bool(std::string_view)> isName;  // a declared Film or Action
    std::function<bool(std::string_view)> isVar;
    std::function<std::optional<int64_t>(std::string_view)> local;  // labels of an action block
    bool suggest = true;  // "did you mean" for unknown names; off once errors are only counted
};

// Parses one word as a value into its postfix program. Literal parts are
// folded, so a value made only of numbers and constants is one Literal. On
// failure returns false with a message.
bool ParseExpr(std::string_view text, const Scope& scope, std::vector<ExprOp>* out, std::string* error);

// What a value needs when the line runs.
struct EvalContext {
    std::function<int64_t(std::string_view)> name;
    std::function<int64_t(std::string_view)> var;
    std::function<int64_t(std::string_view)> dc;
    std::function<int64_t(int64_t)> funcs;
    int64_t window = 0;
};

int64_t Eval(const Expr& expr, const EvalContext& context);

// 0x00BBGGRR from #RRGGBB's three bytes.
int64_t ColourFromRgb(int64_t r, int64_t g, int64_t b);

}  // namespace qorplay
