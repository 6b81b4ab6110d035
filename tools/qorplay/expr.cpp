#include "expr.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "constants.h"

namespace qorplay {

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Recursive descent over one word:
//   expr := sum ('|' sum)*      sum := product (('+'|'-') product)*
//   product := unary ('*' unary)*      unary := '-' unary | primary
class ExprParser {
  public:
    ExprParser(std::string_view text, const Scope& scope, Expr* out) : s_(text), scope_(scope), out_(out) {}

    bool Run(std::string* error) {
        bool ok = Or();
        Skip();
        if (ok && pos_ != s_.size()) ok = Fail("unexpected '" + std::string(s_.substr(pos_)) + "'");
        if (!ok) {
            *error = error_;
            return false;
        }
        Fold();
        return true;
    }

  private:
    bool Fail(std::string message) {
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
    void Emit(ExprOp::Kind kind, int64_t value = 0, std::string name = {}) {
        out_->ops.push_back({kind, value, std::move(name)});
    }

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
    bool Unary() {
        if (Eat('-')) {
            if (!Unary()) return false;
            Emit(ExprOp::Neg);
            return true;
        }
        return Primary();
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
                if (value > 0xFFFFFFFFll)
                    return Fail("the number " + std::string(s_.substr(start)) + " is beyond 32 bits");
                ++pos_;
            }
            if (pos_ == digits) return Fail("0x needs hex digits");
        } else {
            // Digits with an optional fraction; the fraction only makes sense for durations.
            double number = 0;
            const auto [end, ec] =
                std::from_chars(s_.data() + pos_, s_.data() + s_.size(), number, std::chars_format::fixed);
            if (ec != std::errc()) return Fail("'" + std::string(s_.substr(start)) + "' is not a number");
            pos_ = static_cast<size_t>(end - s_.data());
            const std::string_view unit = s_.substr(pos_);
            double scale = 0;
            if (unit.starts_with("ms")) {
                scale = 1, pos_ += 2;
            } else if (unit.starts_with("s") && !(unit.size() > 1 && IsIdent(unit[1]))) {
                scale = 1000, pos_ += 1;
            }
            const bool fraction = number != std::floor(number);
            if (fraction && scale == 0) return Fail("a fraction is only allowed in a duration (1.5s)");
            const double total = scale == 0 ? number : number * scale;
            if (total > 0xFFFFFFFFll)
                return Fail("the number " + std::string(s_.substr(start, pos_ - start)) +
                            " is beyond 32 bits");
            value = std::llround(total);
        }
        if (pos_ < s_.size() && IsIdent(s_[pos_]))
            return Fail("'" + std::string(s_.substr(start)) + "' is not a number");
        Emit(ExprOp::Literal, value);
        return true;
    }

    bool Colour() {
        const std::string_view hex = s_.substr(pos_ + 1, 6);
        if (hex.size() != 6) return Fail("a colour is written #RRGGBB");
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail("a colour is written #RRGGBB");
        const int64_t v = std::stoll(std::string(hex), nullptr, 16);
        Emit(ExprOp::Literal, ColourFromRgb(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF));
        pos_ += 7;
        return true;
    }

    std::string Identifier() {
        const size_t start = pos_;
        while (pos_ < s_.size() && IsIdent(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    bool Arguments(int count, const std::string& what) {
        if (!Eat('(')) return Fail(what + " needs (...)");
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !Eat(',')) return Fail(what + " takes " + std::to_string(count) + " values");
            if (!Or()) return false;
        }
        if (!Eat(')')) return Fail(what + " takes " + std::to_string(count) + " values");
        return true;
    }

    bool NameArgument(const std::string& what, std::string* name) {
        if (!Eat('(')) return Fail(what + " needs (name)");
        Skip();
        *name = Identifier();
        if (name->empty() || !Eat(')')) return Fail(what + " takes one Film name");
        if (!scope_.isName || !scope_.isName(*name))
            return Fail("no Film named '" + *name + "' is declared above");
        return true;
    }

    bool Primary() {
        Skip();
        if (pos_ >= s_.size()) return Fail("a value is missing");
        const char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            if (!Or()) return false;
            return Eat(')') || Fail("')' is missing");
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number();
        if (c == '#') return Colour();
        if (c == '$') {
            ++pos_;
            const std::string name = Identifier();
            if (name.empty()) return Fail("'$' needs a variable name");
            if (!scope_.isVar || !scope_.isVar(name))
                return Fail("the variable $" + name + " is not set above (set it with '-> " + name + "')");
            Emit(ExprOp::Var, 0, name);
            return true;
        }
        if (!IsIdentStart(c)) return Fail(std::string("unexpected '") + c + "'");
        const std::string word = Identifier();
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
            std::string name;
            if (!NameArgument("dc", &name)) return false;
            Emit(ExprOp::Dc, 0, name);
            return true;
        }
        if (word == "funcs") {
            const size_t mark = out_->ops.size();
            if (!Arguments(1, "funcs")) return false;
            Fold(mark);
            if (out_->ops.size() != mark + 1 || out_->ops[mark].kind != ExprOp::Literal)
                return Fail("funcs takes a constant REDRAWFUNC_ id");
            out_->ops[mark].kind = ExprOp::Funcs;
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
        const std::string near = NearestConstant(word);
        if (!near.empty()) return Fail("unknown name '" + word + "' (did you mean " + near + "?)");
        return Fail("unknown name '" + word +
                    "': not a constant of qor.h, nor a Film or Action declared above");
    }

    // Folds literal operations from `from` on into single literals.
    void Fold(size_t from = 0) {
        std::vector<ExprOp> folded(out_->ops.begin(), out_->ops.begin() + static_cast<long>(from));
        for (size_t i = from; i < out_->ops.size(); ++i) {
            const ExprOp& op = out_->ops[i];
            const int arity = op.kind == ExprOp::Neg   ? 1
                              : op.kind == ExprOp::Rgb ? 3
                              : op.kind == ExprOp::Add || op.kind == ExprOp::Sub || op.kind == ExprOp::Mul ||
                                      op.kind == ExprOp::Or || op.kind == ExprOp::PackXy
                                  ? 2
                                  : 0;
            bool literal = arity > 0 && folded.size() >= static_cast<size_t>(arity) + from;
            for (int k = 1; literal && k <= arity; ++k)
                literal = folded[folded.size() - static_cast<size_t>(k)].kind == ExprOp::Literal;
            if (!literal) {
                folded.push_back(op);
                continue;
            }
            Expr piece;
            piece.ops.assign(folded.end() - arity, folded.end());
            piece.ops.push_back(op);
            const int64_t v = Eval(piece, {});
            folded.resize(folded.size() - static_cast<size_t>(arity));
            folded.push_back({ExprOp::Literal, v, {}});
        }
        out_->ops = std::move(folded);
    }

    std::string_view s_;
    const Scope& scope_;
    Expr* out_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

int64_t ColourFromRgb(int64_t r, int64_t g, int64_t b) {
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

bool ParseExpr(std::string_view text, const Scope& scope, Expr* out, std::string* error) {
    out->ops.clear();
    return ExprParser(text, scope, out).Run(error);
}

int64_t Eval(const Expr& expr, const EvalContext& context) {
    std::vector<int64_t> stack;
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
            case ExprOp::Neg:
                stack.push_back(-pop());
                break;
            case ExprOp::Rgb: {
                const int64_t b = pop(), g = pop(), r = pop();
                stack.push_back(ColourFromRgb(r, g, b));
                break;
            }
            case ExprOp::PackXy: {
                const int64_t y = pop(), x = pop();
                stack.push_back((x & 0xFFFF) | (y & 0xFFFF) << 16);
                break;
            }
            default: {
                const int64_t b = pop(), a = pop();
                stack.push_back(op.kind == ExprOp::Add   ? a + b
                                : op.kind == ExprOp::Sub ? a - b
                                : op.kind == ExprOp::Mul ? a * b
                                                         : (a | b));
            }
        }
    }
    return stack.empty() ? 0 : stack.back();
}

}  // namespace qorplay
