/*
 * Reads a value of a scene script into postfix operations and later computes it. ExprParser
 * descends through the precedence levels and emits an operator after its operands, then Fold
 * replaces operations on literals by their results. Eval runs what is left on a stack, asking the
 * context's callbacks for what is known only at run time. Apply does the arithmetic for both, so a
 * folded value and a computed one agree except on overflow.
 */
#include "expr.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "constants.h"
#include "lexer.h"

namespace qorplay {

namespace {

// The cast matters for UTF-8 bytes above 0x7F: where char is signed they are negative, and passing
// such a value to std::isalpha is undefined.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Deep enough for any value a person writes; a limit keeps a runaway line
// ("((((...", "----...") from exhausting the stack.
constexpr int kMaxNesting = 64;

// Tells Fold and Eval how many operands to take. Zero means the operation is not computed by
// Apply, so a new operator has to be added here as well as there.
int Arity(ExprOp::Kind kind) {
    switch (kind) {
        case ExprOp::Neg:
            return 1;
        case ExprOp::Add:
        case ExprOp::Sub:
        case ExprOp::Mul:
        case ExprOp::Or:
        case ExprOp::PackXy:
            return 2;
        case ExprOp::Rgb:
            return 3;
        default:
            return 0;
    }
}

// One operation on its operands (in order). Checked, as when folding the
// constants of a line, an overflow gives nullopt; unchecked, as for the
// 32-bit values read while running, sums and products wrap.
std::optional<int64_t> Apply(ExprOp::Kind kind, const int64_t* v, bool checked) {
    // Both elements are read even for Neg, which has one operand, so callers pass an array of
    // three with the unused places zero. The unsigned copies let the results wrap, since signed
    // overflow is undefined.
    const auto a = static_cast<uint64_t>(v[0]), b = static_cast<uint64_t>(v[1]);
    int64_t r = 0;
    bool overflow = false;
    switch (kind) {
        case ExprOp::Neg:
            overflow = __builtin_sub_overflow(int64_t{0}, v[0], &r);
            return checked && overflow ? std::nullopt : std::optional(static_cast<int64_t>(0 - a));
        case ExprOp::Add:
            overflow = __builtin_add_overflow(v[0], v[1], &r);
            return checked && overflow ? std::nullopt : std::optional(static_cast<int64_t>(a + b));
        case ExprOp::Sub:
            overflow = __builtin_sub_overflow(v[0], v[1], &r);
            return checked && overflow ? std::nullopt : std::optional(static_cast<int64_t>(a - b));
        case ExprOp::Mul:
            overflow = __builtin_mul_overflow(v[0], v[1], &r);
            return checked && overflow ? std::nullopt : std::optional(static_cast<int64_t>(a * b));
        case ExprOp::Or:
            return v[0] | v[1];
        case ExprOp::Rgb:
            return ColourFromRgb(v[0], v[1], v[2]);
        case ExprOp::PackXy:
            // The mask keeps a negative coordinate from spilling into the other half: xy(-1, 2)
            // gives 0x0002FFFF.
            return (v[0] & 0xFFFF) | (v[1] & 0xFFFF) << 16;
        default:
            return std::nullopt;
    }
}

// Recursive descent over one word:
//   expr := sum ('|' sum)*      sum := product (('+'|'-') product)*
//   product := unary ('*' unary)*      unary := '-' unary | primary
class ExprParser {
  public:
    ExprParser(std::string_view text, const Scope& scope, std::vector<ExprOp>* out)
        : s_(text), scope_(scope), out_(out) {}

    bool Run(std::string* error) {
        bool ok = Or();
        Skip();
        // The grammar stops at the first character it cannot use, so a leftover such as the second
        // number in "1 2" is noticed only here.
        if (ok && pos_ != s_.size()) ok = Fail("unexpected '" + Excerpt(s_.substr(pos_)) + "'");
        if (ok) ok = Fold();
        if (!ok) *error = error_;
        return ok;
    }

  private:
    bool Fail(std::string message) {
        // The first message stays, and the false result lets a caller write "return Fail(...)".
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    void Skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool Eat(char c) {
        Skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void Emit(ExprOp::Kind kind, int64_t value = 0, std::string_view name = {}) {
        out_->push_back({kind, value, name});
    }

    // Lowest precedence, and the entry point for parentheses and helper arguments too. The
    // operator goes out after both sides, so "1 | 2" becomes 1, 2, Or.
    bool Or() {
        if (!Sum()) return false;
        while (Eat('|')) {
            if (!Sum()) return false;
            Emit(ExprOp::Or);
        }
        return true;
    }
    bool Sum() {
        if (!Product()) return false;
        // Looping, instead of recursing on the right side, makes the operators group from the
        // left: "10 - 3 - 2" is emitted as 10, 3, Sub, 2, Sub and gives 5, not 9.
        for (;;) {
            if (Eat('+')) {
                if (!Product()) return false;
                Emit(ExprOp::Add);
            } else if (Eat('-')) {
                if (!Product()) return false;
                Emit(ExprOp::Sub);
            } else {
                return true;
            }
        }
    }
    bool Product() {
        if (!Unary()) return false;
        while (Eat('*')) {
            if (!Unary()) return false;
            Emit(ExprOp::Mul);
        }
        return true;
    }
    // Every level of nesting, by parentheses, helpers or signs, passes here.
    bool Unary() {
        // A plain value takes one level itself, so 63 opening parentheses around a number still
        // parse and 64 do not.
        if (depth_ == kMaxNesting)
            return Fail("the value nests deeper than " + std::to_string(kMaxNesting) + " levels");
        ++depth_;
        bool ok = true;
        // A sign binds tighter than '*', and it is an operation of its own: "-5" is emitted as 5,
        // Neg, and becomes the literal -5 when folded.
        if (Eat('-')) {
            ok = Unary();
            if (ok) Emit(ExprOp::Neg);
        } else {
            ok = Primary();
        }
        --depth_;
        return ok;
    }

    // Appended piece by piece: GCC 12 at -O3 takes "'" + std::string for an
    // overlapping copy (-Wrestrict).
    bool NotANumber(size_t start) {
        std::string message = "'";
        message += Excerpt(s_.substr(start));
        message += "' is not a number";
        return Fail(std::move(message));
    }

    bool Number() {
        const size_t start = pos_;
        int64_t value = 0;
        if (s_.substr(pos_).starts_with("0x") || s_.substr(pos_).starts_with("0X")) {
            pos_ += 2;
            const size_t digits = pos_;
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
                const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[pos_])));
                value = value * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
                // Checked after each digit, so the value is below 2^32 before it is multiplied by
                // 16 and a long run of digits cannot overflow int64_t.
                if (value > 0xFFFFFFFFll)
                    return Fail("the number " + Excerpt(s_.substr(start)) + " is beyond 32 bits");
                ++pos_;
            }
            if (pos_ == digits) return Fail("0x needs hex digits");
        } else {
            // Digits with an optional fraction; the fraction only makes sense for durations.
            double number = 0;
            // The fixed format leaves an exponent unread: "1e5" stops after the 1, and the letter
            // check at the end then rejects the word. from_chars also ignores the locale, so the
            // decimal separator is a point on any system.
            const auto [end, ec] =
                std::from_chars(s_.data() + pos_, s_.data() + s_.size(), number, std::chars_format::fixed);
            if (ec != std::errc()) return NotANumber(start);
            pos_ = static_cast<size_t>(end - s_.data());
            const std::string_view unit = s_.substr(pos_);
            double scale = 0;
            if (unit.starts_with("ms")) {
                scale = 1, pos_ += 2;
            } else if (unit.starts_with("s") && !(unit.size() > 1 && IsIdent(unit[1]))) {
                scale = 1000, pos_ += 1;
            }
            const bool fraction = number != std::floor(number);
            // "1.5" alone is refused, while "1.5s" becomes 1500. With a unit the result is rounded
            // to whole milliseconds, halves upward, so "1.5ms" is 2.
            if (fraction && scale == 0) return Fail("a fraction is only allowed in a duration (1.5s)");
            const double total = scale == 0 ? number : number * scale;
            if (total > 0xFFFFFFFFll)
                return Fail("the number " + Excerpt(s_.substr(start, pos_ - start)) + " is beyond 32 bits");
            value = std::llround(total);
        }
        // Catches letters stuck to a number, such as "12abc" or "0x1G", which would otherwise end
        // the number early.
        if (pos_ < s_.size() && IsIdent(s_[pos_])) return NotANumber(start);
        Emit(ExprOp::Literal, value);
        return true;
    }

    bool Colour() {
        // Starting one past the '#' is within range even at the end of the text, where substr
        // gives an empty view; the size test then reports it.
        const std::string_view hex = s_.substr(pos_ + 1, 6);
        if (hex.size() != 6) return Fail("a colour is written #RRGGBB");
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail("a colour is written #RRGGBB");
        const int64_t v = std::stoll(std::string(hex), nullptr, 16);
        // The digits are written red first but stored red lowest: #FF8000 becomes 0x000080FF.
        Emit(ExprOp::Literal, ColourFromRgb(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF));
        pos_ += 7;
        return true;
    }

    std::string_view Identifier() {
        const size_t start = pos_;
        while (pos_ < s_.size() && IsIdent(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // An argument is a full expression, which stops at ',' or ')' because neither is an operator.
    // Too few and too many values both end in the "takes" message: in xy(1,2,3) the closing
    // parenthesis is expected where the second comma stands.
    bool Arguments(int count, const std::string& what) {
        if (!Eat('(')) return Fail(what + " needs (...)");
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !Eat(',')) return Fail(what + " takes " + std::to_string(count) + " values");
            if (!Or()) return false;
        }
        if (!Eat(')')) return Fail(what + " takes " + std::to_string(count) + " values");
        return true;
    }

    bool NameArgument(const std::string& what, std::string_view* name) {
        if (!Eat('(')) return Fail(what + " needs (name)");
        Skip();
        *name = Identifier();
        if (name->empty() || !Eat(')')) return Fail(what + " takes one Film name");
        // A scope without this callback knows no names, so the lookup fails instead of calling an
        // empty function, which would throw.
        if (!scope_.isName || !scope_.isName(*name))
            return Fail("no Film named '" + Excerpt(*name) + "' is declared above");
        return true;
    }

    bool Primary() {
        Skip();
        if (pos_ >= s_.size()) return Fail("a value is missing");
        const char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            if (!Or()) return false;
            // The parentheses leave no operation behind; the order of the postfix program already
            // holds the grouping.
            return Eat(')') || Fail("')' is missing");
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number();
        if (c == '#') return Colour();
        if (c == '$') {
            ++pos_;
            const std::string_view name = Identifier();
            if (name.empty()) return Fail("'$' needs a variable name");
            if (!scope_.isVar || !scope_.isVar(name))
                return Fail("the variable $" + Excerpt(name) + " is not set above (set it with '-> " +
                            Excerpt(name) + "')");
            Emit(ExprOp::Var, 0, name);
            return true;
        }
        if (!IsIdentStart(c)) return Fail(std::string("unexpected '") + c + "'");
        const std::string_view word = Identifier();
        // Words are tried in a fixed order: helpers and "window", then labels, then constants,
        // then declared names. An earlier kind hides a later one, so a label wins over a constant
        // of the same spelling, and a Film called "window" cannot be reached by that word.
        if (word == "rgb") {
            if (!Arguments(3, "rgb")) return false;
            Emit(ExprOp::Rgb);
            return true;
        }
        if (word == "xy") {
            if (!Arguments(2, "xy")) return false;
            Emit(ExprOp::PackXy);
            return true;
        }
        if (word == "dc") {
            std::string_view name;
            if (!NameArgument("dc", &name)) return false;
            Emit(ExprOp::Dc, 0, name);
            return true;
        }
        if (word == "funcs") {
            // Folding from this mark leaves the operations already emitted for the outer
            // expression alone, and reduces the argument to one literal if it is constant.
            const size_t mark = out_->size();
            if (!Arguments(1, "funcs") || !Fold(mark)) return false;
            if (out_->size() != mark + 1 || (*out_)[mark].kind != ExprOp::Literal)
                return Fail("funcs takes a constant REDRAWFUNC_ id");
            (*out_)[mark].kind = ExprOp::Funcs;
            return true;
        }
        if (word == "window") {
            Emit(ExprOp::Window);
            return true;
        }
        if (scope_.local) {
            if (const auto v = scope_.local(word)) {
                Emit(ExprOp::Literal, *v);
                return true;
            }
        }
        if (const Constant* k = FindConstant(word)) {
            Emit(ExprOp::Literal, k->value);
            return true;
        }
        if (scope_.isName && scope_.isName(word)) {
            Emit(ExprOp::Name, 0, word);
            return true;
        }
        const std::string near = scope_.suggest ? NearestConstant(word) : "";
        if (!near.empty()) return Fail("unknown name '" + Excerpt(word) + "' (did you mean " + near + "?)");
        return Fail("unknown name '" + Excerpt(word) +
                    "': not a constant of qor.h, nor a Film or Action declared above");
    }

    // Folds literal operations from `from` on into single literals; fails
    // when a folded value overflows.
    bool Fold(size_t from = 0) {
        std::vector<ExprOp> folded(out_->begin(), out_->begin() + static_cast<long>(from));
        for (size_t i = from; i < out_->size(); ++i) {
            const ExprOp& op = (*out_)[i];
            const size_t arity = static_cast<size_t>(Arity(op.kind));
            // In postfix order the operands of an operation are the last entries, so it can be
            // folded when those are literals. For "2 + 3 * 4" the entries 2, 3, 4 become 2, 12 at
            // Mul and 14 at Add. "$x + 2 + 3" stays as it is, because the second Add has an Add
            // before its literal. Counting from `from` keeps operands of an outer expression out
            // of reach.
            bool literal = arity > 0 && folded.size() >= arity + from;
            for (size_t k = 1; literal && k <= arity; ++k)
                literal = folded[folded.size() - k].kind == ExprOp::Literal;
            if (!literal) {
                folded.push_back(op);
                continue;
            }
            int64_t operands[3] = {0, 0, 0};
            // The oldest entry comes first, so Sub sees its left side in operands[0].
            for (size_t k = 0; k < arity; ++k) operands[k] = folded[folded.size() - arity + k].value;
            const std::optional<int64_t> v = Apply(op.kind, operands, true);
            if (!v) return Fail("the value overflows 64 bits");
            folded.resize(folded.size() - arity);
            folded.push_back({ExprOp::Literal, *v, {}});
        }
        *out_ = std::move(folded);
        return true;
    }

    std::string_view s_;
    const Scope& scope_;
    std::vector<ExprOp>* out_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::string error_;
};

}  // namespace

int64_t ColourFromRgb(int64_t r, int64_t g, int64_t b) {
    // The masks drop bits above the low byte, so 256 counts as 0 and is not limited to 255.
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

// Earlier contents of *out are discarded. After a failure it may hold the operations emitted so
// far, so it is of use only when the result is true.
bool ParseExpr(std::string_view text, const Scope& scope, std::vector<ExprOp>* out, std::string* error) {
    out->clear();
    return ExprParser(text, scope, out).Run(error);
}

int64_t Eval(const Expr& expr, const EvalContext& context) {
    std::vector<int64_t> stack;
    // An empty stack yields 0, so a program with missing operands still gives a number.
    auto pop = [&] {
        const int64_t v = stack.empty() ? 0 : stack.back();
        if (!stack.empty()) stack.pop_back();
        return v;
    };
    for (const ExprOp& op : expr.ops) {
        switch (op.kind) {
            case ExprOp::Literal:
                stack.push_back(op.value);
                break;
            case ExprOp::Name:
                // A callback that is not set counts as 0, here and for the other lookups below.
                stack.push_back(context.name ? context.name(op.name) : 0);
                break;
            case ExprOp::Var:
                stack.push_back(context.var ? context.var(op.name) : 0);
                break;
            case ExprOp::Dc:
                stack.push_back(context.dc ? context.dc(op.name) : 0);
                break;
            case ExprOp::Funcs:
                stack.push_back(context.funcs ? context.funcs(op.value) : 0);
                break;
            case ExprOp::Window:
                stack.push_back(context.window);
                break;
            default: {
                int64_t operands[3] = {0, 0, 0};
                // The top of the stack is the last operand, so the array is filled backwards: for
                // 10, 3, Sub the 3 lands in operands[1] and the 10 in operands[0], which gives 7.
                for (int k = Arity(op.kind) - 1; k >= 0; --k) operands[k] = pop();
                stack.push_back(Apply(op.kind, operands, false).value_or(0));
            }
        }
    }
    // An empty program evaluates to 0, the same answer Expr::Constant gives.
    return stack.empty() ? 0 : stack.back();
}

}  // namespace qorplay
