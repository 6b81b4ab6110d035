/*
 * Turns scene text into a Program and a list of errors with line numbers. Parse holds the source,
 * splits it into token lines, gathers action blocks for ReadAction and hands other lines to
 * ReadLine. Both read operands from left to right through a Cursor, and a problem is thrown as
 * ParseFailure and caught for its line, so one pass can report several bad lines. Declared names,
 * variables, decoded PNGs and spent picture bytes carry over from line to line, so the order of
 * lines matters. Parse moves its result out, so a parser serves one text.
 */
#include <filesystem>
#include <fstream>

#include "constants.h"
#include "parser_internal.h"
#include "png_io.h"
#include "qor/qor.h"

namespace qorplay {

namespace {

// Words that mean something of their own where names stand.
const std::set<std::string> kReserved = {"null", "window", "from", "timeout", "frames", "event",
                                         "end",  "rgb",    "xy",   "dc",      "funcs"};

// Scene files beyond this size are refused unread: in memory a statement
// takes some 40 bytes and each of its values about 90 more, and no scene a
// person writes comes near.
constexpr uintmax_t kMaxSceneBytes = uintmax_t{16} << 20;

// Why `path` cannot be read as a scene, or "" when it can.
std::string SceneFileProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error_code form a missing file comes back as a status instead of an exception.
    // Links are followed, so a link to a regular file passes.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return "cannot open the scene file";
    // Directories are not regular files either; they are tested first to get a message of their
    // own.
    if (fs::is_directory(status)) return "is a directory, not a scene file";
    if (!fs::is_regular_file(status)) return "is not a regular file";
    // A file of exactly 16 MiB, 16777216 bytes, still passes. The shift in the message turns the
    // limit back into 16.
    if (fs::file_size(path, ec) > kMaxSceneBytes)
        return "the scene file is larger than " + std::to_string(kMaxSceneBytes >> 20) + " MiB";
    return "";
}

// Letters, digits and underscores, not starting with a digit: `_a1` passes, `1a` and an empty
// string do not. The casts are needed because the character functions are undefined for negative
// char values, which bytes above 127 can be.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace

SceneParser::SceneParser(std::string path, std::vector<std::string> assetDirs, uint64_t pictureBudget)
    : path_(std::move(path)), assetDirs_(std::move(assetDirs)), pictureBudget_(pictureBudget) {
    // Uses path_ because `path` has been moved from by now. A plain file name has no parent, which
    // leaves dir_ empty; FindFile reads that as the current directory.
    dir_ = std::filesystem::path(path_).parent_path().string();
    result_.program.path = path_;
}

// Past kMaxReportedErrors messages are only counted, so a hopeless file cannot fill memory with
// them while the total stays known.
void SceneParser::Error(int line, const std::string& message) {
    if (result_.errors.size() < kMaxReportedErrors)
        result_.errors.push_back(path_ + ":" + std::to_string(line) + ": " + message);
    else
        ++result_.unreported;
}

// Calls `take` for each line that has tokens. A line that cannot be split is reported and skipped.
// Line texts are views into `text`, which has to outlive their use.
void SceneParser::ForEachLine(std::string_view text, const std::function<void(Line&&)>& take) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte-order mark
    // The number goes up for blank lines as well, so it matches what an editor shows.
    for (int number = 1; !text.empty(); ++number) {
        const size_t end = std::min(text.find('\n'), text.size());
        Line line;
        line.number = number;
        line.text = text.substr(0, end);
        // Steps over the newline too, unless the last line has none. For "ab\ncd" the first round
        // removes 3 characters; the second finds no newline, takes "cd" and removes 2, which ends
        // the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string error;
        if (!Tokenize(line.text, &line.tokens, &error))
            Error(number, error);
        else if (!line.tokens.empty())
            take(std::move(line));
    }
}

// Each line gives a file name and the source that makes its picture. Lines that fail add an error
// and no entry, and the list in *errors is replaced, not extended.
std::vector<AssetEntry> SceneParser::ParseAssets(std::string_view text, std::vector<std::string>* errors) {
    std::vector<AssetEntry> entries;
    ForEachLine(text, [&](Line&& line) {
        try {
            Cursor c{&line.tokens};
            const Token& file = c.Next("the file name");
            // The name may not contain a slash, so an entry cannot point into another directory.
            if (file.kind != Token::Word || !file.text.ends_with(".png") ||
                file.text.find('/') != std::string::npos)
                throw ParseFailure{"an asset line starts with a plain FILE.png name"};
            AssetEntry entry{file.text, {}};
            ReadSource(c, &entry.source);
            entries.push_back(std::move(entry));
        } catch (const ParseFailure& failure) {
            Error(line.number, failure.message);
        }
    });
    *errors = std::move(result_.errors);
    return entries;
}

ParseResult SceneParser::Parse(std::string text) {
    // The text has to be in its final place before it is split, since DraftOf works out offsets by
    // comparing line pointers with the start of this string.
    result_.program.source = std::move(text);
    std::vector<Line> block;  // an action block gathered up to its `end`
    // The error goes to the `action` line, where the block began, and the gathered lines are
    // dropped unread. The block must not be empty.
    auto unclosed = [&] {
        Error(block[0].number, "this action block has no 'end'");
        block.clear();
    };
    ForEachLine(result_.program.source, [&](Line&& line) {
        if (!block.empty()) {
            const bool end = line.Starts("end");
            // A second `action` means that the `end` of the open block is missing. That block is
            // given up, and the line goes on below to start a new one, so one missing `end` does
            // not swallow the rest of the scene.
            if (!end && line.Starts("action")) {
                unclosed();
            } else {
                block.push_back(std::move(line));
                if (end) {
                    // The block reaches ReadAction with its `action` line first and its `end` line
                    // last, so it has at least two lines.
                    ReadAction(block);
                    block.clear();
                }
                return;
            }
        }
        if (line.Starts("action"))
            block.push_back(std::move(line));
        else
            ReadLine(line);
    });
    // The text ran out while a block was still being gathered.
    if (!block.empty()) unclosed();
    return std::move(result_);
}

StatementDraft SceneParser::DraftOf(const Line& line) const {
    StatementDraft st;
    st.line = line.number;
    // An offset rather than a view, so it stays right when the result with its source is moved. In
    // "ab\ncd" the second line begins at 3 with size 2; a byte-order mark counts as three
    // characters. The line must be a view into the Program's source.
    st.textBegin = static_cast<uint32_t>(line.text.data() - result_.program.source.data());
    st.textSize = static_cast<uint32_t>(line.text.size());
    return st;
}

void SceneParser::ReadLine(const Line& line) {
    StatementDraft st = DraftOf(line);
    Cursor c{&line.tokens};
    // The statement joins the Program only when the whole line has been read. Names, variables and
    // picture bytes it registered before failing stay registered.
    try {
        ReadStatement(c, st, false);
        result_.program.statements.push_back(result_.program.Keep(st));
    } catch (const ParseFailure& failure) {
        Error(line.number, failure.message);
    }
}

// action NAME [TARGET]
//   [LABEL:]  OPCODE operands... | word VALUE...
// end
void SceneParser::ReadAction(const std::vector<Line>& block) {
    // Reads the block in two passes: the first gives each label its word index, the second turns
    // the lines into script words. Errors are gathered from the whole block, and one that clears
    // `ok` keeps the statement out of the Program.
    const Line& head = block.front();
    const Line& end = block.back();
    if (end.tokens.size() > 1) Error(end.number, "'end' stands alone on its line");

    StatementDraft st = DraftOf(head);
    st.op = Op::Action;
    bool ok = true;
    try {
        // Starts at token 1, behind the word `action`. Without a target args stays empty.
        Cursor c{&head.tokens, 1};
        st.details.name = Declare(c, true);
        if (!c.AtEnd()) st.args.push_back(ValueArg(Value(c, "the target Film")));
        End(c);
    } catch (const ParseFailure& failure) {
        Error(head.number, failure.message);
        ok = false;
    }

    // Labels first, so that jumps may point forward.
    std::map<std::string, int64_t, std::less<>> labels;
    // The position the next word will have in st.words. This pass must count exactly what the
    // second one appends, or jumps would land wrong: an opcode with two operands fills 0 to 2,
    // `word 7 8` fills 3 and 4, and a label after them is 5.
    int64_t index = 0;
    std::vector<std::pair<const Line*, size_t>> bodies;  // line, first token of its words
    for (size_t i = 1; i + 1 < block.size(); ++i) {
        const Line& line = block[i];
        size_t start = 0;
        const std::string& word = line.tokens[0].text;
        // The colon has to end the line's first word and have something before it; a lone `:` is
        // not a label.
        if (line.tokens[0].kind == Token::Word && word.size() > 1 && word.back() == ':') {
            const std::string label = word.substr(0, word.size() - 1);
            // A name that already means something as a constant or reserved word would make a jump
            // operand ambiguous.
            if (!IsIdentifier(label) || FindConstant(label) || kReserved.contains(label)) {
                Error(line.number, "'" + Excerpt(label) + "' cannot be a label name");
                ok = false;
            } else if (labels.contains(label)) {
                Error(line.number, "the label '" + Excerpt(label) + "' is already used in this block");
                ok = false;
            }
            // Stored even when refused, so jumps to it do not add errors of their own. A duplicate
            // overwrites the earlier index, which does no harm because `ok` is already false.
            labels[label] = index;
            start = 1;
            // A label alone on its line adds no words, so it marks the first word of whatever
            // follows.
            if (line.tokens.size() == 1) continue;
        }
        bodies.push_back({&line, start});
        const Token& op = line.tokens[start];
        if (op.kind == Token::Word && op.text == "word") {
            // Each token after `word` becomes one script word. `L: word 7 8` has four tokens and
            // start 1, which gives 2.
            index += static_cast<int64_t>(line.tokens.size() - start - 1);
        } else if (const Constant* k = FindConstant(op.text); k && OpcodeOperands(k->value) >= 0) {
            // One word for the opcode and one for each operand. An unknown opcode adds nothing
            // here; the second pass reports it and the block is dropped.
            index += 1 + OpcodeOperands(k->value);
        }
    }

    // From here MakeScope lets operands name labels. The target Film was read before this, so a
    // label cannot stand there.
    labels_ = &labels;
    for (const auto& [line, start] : bodies) {
        try {
            Cursor c{&line->tokens, start};
            const Token& op = c.Next("an opcode");
            if (op.kind == Token::Word && op.text == "word") {
                if (c.AtEnd()) throw ParseFailure{"'word' needs at least one value"};
                while (!c.AtEnd()) st.words.push_back(Value(c, "a script word"));
                continue;
            }
            // A string is no opcode even if its text spells one.
            const Constant* k = op.kind == Token::Word ? FindConstant(op.text) : nullptr;
            const int operands = k ? OpcodeOperands(k->value) : -1;
            // Negative marks constants that are not opcodes. Zero is a valid count, for opcodes
            // without operands.
            if (operands < 0) {
                // The nearest constant can be of another family, so it is suggested only with the
                // ACTOP_ prefix; otherwise the message explains what to write.
                const std::string near = Listing() ? NearestConstant(op.text) : "";
                throw ParseFailure{"'" + Excerpt(op.text) + "' is not an opcode" +
                                   (near.starts_with("ACTOP_")
                                        ? " (did you mean " + near + "?)"
                                        : "; write ACTOP_ names, or 'word VALUE' for raw words")};
            }
            st.words.push_back(Literal(k->value));
            // The count must be exact. An opcode that takes 2 and is given 1 fails at i = 1, and i
            // is then also the number the message says the line has.
            for (int i = 0; i < operands; ++i) {
                if (c.AtEnd())
                    throw ParseFailure{op.text + " takes " + std::to_string(operands) + " operand" +
                                       (operands == 1 ? "" : "s") + ", this line has " + std::to_string(i)};
                st.words.push_back(Value(c, op.text + " operand " + std::to_string(i + 1)));
            }
            if (!c.AtEnd())
                throw ParseFailure{op.text + " takes " + std::to_string(operands) + " operand" +
                                   (operands == 1 ? "" : "s") + ", this line has more"};
        } catch (const ParseFailure& failure) {
            Error(line->number, failure.message);
            ok = false;
        }
    }
    // The map is local to this call, so the pointer must not outlast it. ParseFailures are caught
    // inside the loop, so a bad line cannot skip this reset.
    labels_ = nullptr;
    if (ok) result_.program.statements.push_back(result_.program.Keep(st));
}

// Made afresh for each expression. Its functions look into this parser and the current label map,
// so it sees the names and variables registered so far and must not be kept beyond the call.
Scope SceneParser::MakeScope() const {
    Scope scope;
    scope.suggest = Listing();
    scope.isName = [this](std::string_view n) { return IsName(n); };
    scope.isVar = [this](std::string_view n) { return vars_.contains(n); };
    if (labels_) {
        const auto* labels = labels_;
        scope.local = [labels](std::string_view n) -> std::optional<int64_t> {
            const auto it = labels->find(n);
            // An empty result says that the name is not a label of this block; zero could not,
            // being the index of the first word.
            if (it == labels->end()) return std::nullopt;
            return it->second;
        };
    }
    return scope;
}

// Takes one token as an expression. Strings and `null` are refused before ParseExpr so that the
// message can name the operand; callers that allow null go through ValueOrNull.
Expr SceneParser::Value(Cursor& c, const std::string& what) {
    const Token& t = c.Next(what);
    if (t.kind == Token::String) throw ParseFailure{what + " is a value, not a string"};
    if (t.text == "null") throw ParseFailure{what + " cannot be null here"};
    std::string error;
    if (!ParseExpr(t.text, MakeScope(), &scratch_, &error)) throw ParseFailure{error};
    // scratch_ is a buffer used again by the next call, so callers get the expression the Program
    // keeps, not the buffer.
    return result_.program.KeepExpr(scratch_);
}

// Wraps a number that has already been read and checked as a one-step expression, so it can stand
// wherever a written value can.
Expr SceneParser::Literal(int64_t value) {
    const ExprOp literal{ExprOp::Literal, value, {}};
    return result_.program.KeepExpr({&literal, 1});
}

// For operands that must be known before the scene runs, such as sizes, setter ids and timeouts.
// An expression with a variable is refused.
int64_t SceneParser::ConstantValue(Cursor& c, const std::string& what) {
    const Expr e = Value(c, what);
    if (!e.IsConstant()) throw ParseFailure{what + " must be written with numbers and constants only"};
    return e.Constant();
}

// `null` has to be looked for first, because Value refuses it.
Arg SceneParser::ValueOrNull(Cursor& c, const std::string& what) {
    if (c.PeekWord("null")) {
        ++c.pos;
        return NullArg();
    }
    return ValueArg(Value(c, what));
}

// Adjacent strings make one text: "F020" w"Hello" "O".
Arg SceneParser::EngineText(Cursor& c, const std::string& what) {
    if (c.AtEnd() || c.Peek().kind != Token::String) {
        c.Next(what);
        throw ParseFailure{what + " is a string in double quotes"};
    }
    std::string text;
    // Each piece is converted on its own, since a plain and a w"" string can stand side by side,
    // and only the resulting bytes are joined.
    while (!c.AtEnd() && c.Peek().kind == Token::String) {
        std::string bytes, error;
        if (!EngineBytes(c.Next(what), &bytes, &error)) throw ParseFailure{what + ": " + error};
        text += bytes;
    }
    return Text(text);
}

// `null` and an empty string differ: the first gives NullArg, the second a text of no bytes.
Arg SceneParser::TextOrNull(Cursor& c, const std::string& what) {
    if (c.PeekWord("null")) {
        ++c.pos;
        return NullArg();
    }
    return EngineText(c, what);
}

// Reads what the layout of a setter's id asks for. The String layout must be dealt with first,
// because the test after it refuses strings for the others.
Arg SceneParser::Values(Cursor& c, Layout layout, const std::string& what) {
    if (layout == Layout::String) return TextOrNull(c, what);
    if (!c.AtEnd() && c.Peek().kind == Token::String)
        throw ParseFailure{what + " takes a number, not a string"};
    if (layout == Layout::Single || layout == Layout::Handle) return ValueOrNull(c, what);
    // Pairs and rectangles: their values are gathered into a list; `null`
    // stands for the whole operand.
    if (c.PeekWord("null")) {
        ++c.pos;
        return NullArg();
    }
    std::vector<Expr> parts;
    // Single, Handle and String have returned by now, so what is not a pair is read as a rectangle
    // of four.
    const int count = layout == Layout::Pair ? 2 : 4;
    const char* names[] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < count; ++i) {
        const std::string part =
            layout == Layout::Pair ? (i == 0 ? "first value" : "second value") : names[i];
        if (c.AtEnd())
            throw ParseFailure{what + " takes " + std::to_string(count) + " values (" +
                               (layout == Layout::Pair ? "first second" : "left top right bottom") + ")"};
        parts.push_back(Value(c, what + " " + part));
    }
    // The argument's own expression is left empty and the values are in `parts`, so code that
    // handles pairs and rectangles has to look there.
    Arg arg = ValueArg({});
    arg.parts = result_.program.KeepExprs(parts);
    return arg;
}

// Registers a Film's or an Action's name and returns a view of the copy kept by the Program, which
// outlives the line's tokens.
std::string_view SceneParser::Declare(Cursor& c, bool action) {
    const Token& t = c.Next(action ? "the Action's name" : "the Film's name");
    if (t.kind != Token::Word || !IsIdentifier(t.text))
        throw ParseFailure{"'" + Excerpt(t.text) + "' is not a name"};
    if (FindConstant(t.text))
        throw ParseFailure{"'" + t.text + "' is a constant of qor.h and cannot be a name"};
    if (kReserved.contains(t.text)) throw ParseFailure{"'" + t.text + "' is a reserved word"};
    const auto it = names_.find(t.text);
    // The map holds true for an Action and false for a Film. Declaring a name again as the same
    // kind is allowed; changing its kind is not.
    if (it != names_.end() && it->second != action)
        throw ParseFailure{"'" + Excerpt(t.text) + "' already names " +
                           (it->second ? "an Action" : "a Film")};
    // Done before the rest of the line is read. If that fails, later lines that use the name do
    // not fail as well.
    names_[t.text] = action;
    return result_.program.KeepText(t.text);
}

// Without `->` the list stays empty and the cursor does not move. With it, one to `most` variables
// must follow and reach the end of the line.
void SceneParser::Outs(Cursor& c, size_t most, std::vector<std::string_view>* outs) {
    if (!c.PeekWord("->")) return;
    ++c.pos;
    if (c.AtEnd()) throw ParseFailure{"'->' needs a variable name"};
    size_t count = 0;
    while (!c.AtEnd()) {
        const Token& t = c.Next("a variable");
        if (t.kind != Token::Word || !IsIdentifier(t.text))
            throw ParseFailure{"'" + Excerpt(t.text) + "' is not a variable name"};
        // With most = 1, `-> a b` fails at b, when the count becomes 2.
        if (++count > most)
            throw ParseFailure{"this read gives " + std::to_string(most) + " value" + (most == 1 ? "" : "s")};
        // From now on expressions may use the variable. It is never checked against names_ here.
        vars_.insert(t.text);
        outs->push_back(result_.program.KeepText(t.text));
    }
}

void SceneParser::End(const Cursor& c) {
    if (!c.AtEnd()) throw ParseFailure{"unexpected '" + Excerpt(c.Peek().text) + "' at the end of the line"};
}

std::string SceneParser::FindFile(const std::string& name) const {
    namespace fs = std::filesystem;
    std::vector<std::string> tried;
    std::error_code ec;
    // The first place that has something of that name decides; a directory
    // or a device there is an error, not a reason to look further.
    auto found = [&](const fs::path& p) {
        // The error_code forms do not throw: a place that cannot be looked at counts as having no
        // such file, and the search goes on.
        if (!fs::exists(p, ec)) return false;
        if (!fs::is_regular_file(p, ec))
            throw ParseFailure{"'" + Excerpt(p.string()) + "' is not a regular file"};
        return true;
    };
    // An absolute path has one possible place, so the asset directories are not tried.
    if (fs::path(name).is_absolute()) {
        if (found(name)) return name;
        tried.push_back(name);
    } else {
        // The scene's own directory comes first, then the asset directories in the order given, so
        // a file beside the scene wins over one of the same name elsewhere.
        std::vector<std::string> dirs{dir_.empty() ? "." : dir_};
        dirs.insert(dirs.end(), assetDirs_.begin(), assetDirs_.end());
        for (const std::string& d : dirs) {
            const fs::path p = fs::path(d) / name;
            if (found(p)) return p.string();
            tried.push_back(d);
        }
    }
    std::string where;
    for (const std::string& t : tried) where += (where.empty() ? "" : ", ") + t;
    throw ParseFailure{"cannot find the file '" + Excerpt(name) + "' (looked in " + where + ")"};
}

// GENERATOR ARGS...: see generators.h.
void SceneParser::ReadSource(Cursor& c, Source* out) {
    const Token& t = c.Next("a picture source (png or a generator)");
    // A string never matches a generator, so a file name without `png` before it gets the list of
    // known sources.
    const GeneratorSpec* spec = t.kind == Token::Word ? FindGenerator(t.text) : nullptr;
    if (!spec) {
        std::string known;
        for (const GeneratorSpec& g : Generators()) known += std::string(known.empty() ? "" : ", ") + g.name;
        throw ParseFailure{"'" + Excerpt(t.text) + "' is not a picture source (known: " + known + ")"};
    }
    out->kind = spec->kind;
    if (spec->kind == SourceKind::Png) {
        const Token& file = c.Next("the PNG file");
        if (file.kind != Token::String) throw ParseFailure{"the PNG file is a string in double quotes"};
        // The file is found and decoded while the line is read, so a missing or broken PNG is an
        // error of this line, not of the run.
        out->path = FindFile(file.text);
        out->png = DecodedPng(out->path, file.text);
        // Counts the picture made from the file, at each use. The decoded copy is counted apart,
        // once: the first use of a 100 x 100 file spends its bytes twice, later uses once.
        SpendPicture(out->png->width, out->png->height, "the picture '" + Excerpt(file.text) + "'");
        return;
    }
    while (!c.AtEnd() && static_cast<int>(out->args.size()) < spec->required + spec->optional) {
        // A gradient may have a direction as its last operand. That is a word, not a number, so
        // the loop leaves it for ParseSweep.
        if (spec->kind == SourceKind::Gradient && static_cast<int>(out->args.size()) == spec->required) break;
        out->args.push_back(
            ConstantValue(c, std::string(spec->name) + " argument " + std::to_string(out->args.size() + 1)));
    }
    if (static_cast<int>(out->args.size()) < spec->required)
        throw ParseFailure{std::string("too few arguments: ") + spec->usage};
    if (spec->kind == SourceKind::Gradient && !c.AtEnd()) {
        const Token& sweep = c.Next("a direction");
        if (!ParseSweep(sweep.text, &out->sweep))
            throw ParseFailure{"'" + Excerpt(sweep.text) + "' is no direction: " + spec->usage};
    }
    // The loop stops at the largest number of arguments, so anything still here is one too many.
    if (!c.AtEnd()) throw ParseFailure{std::string("too many arguments: ") + spec->usage};
    // The values must pass before SourceSize and SpendPicture work with them; an empty string
    // means that no problem was found.
    const std::string problem = CheckSource(*out);
    if (!problem.empty()) throw ParseFailure{std::string(spec->name) + ": " + problem};
    const auto [width, height] = SourceSize(*out);
    SpendPicture(width, height, std::string("the ") + spec->name);
}

std::shared_ptr<const Image> SceneParser::DecodedPng(const std::string& path, const std::string& written) {
    std::error_code ec;
    // Two spellings of one path, such as through `..` or a link, lead to the same key, so the file
    // is decoded once. If the path cannot be resolved, its own spelling is the key.
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    if (const auto it = pngs_.find(key); it != pngs_.end()) return it->second;
    // Opening gives the size, and the budget is asked before Decode. A file too large for it is
    // refused without its pixels being decoded.
    PngReader reader;
    std::string error;
    if (!reader.OpenFile(path, &error)) throw ParseFailure{"cannot read " + Excerpt(path) + ": " + error};
    // The decoded copy is held for the whole run, once.
    SpendPicture(reader.width(), reader.height(), "the decoded file '" + Excerpt(written) + "'");
    auto image = std::make_shared<Image>();
    if (!reader.Decode(image.get(), &error))
        throw ParseFailure{"cannot read " + Excerpt(path) + ": " + error};
    // Stored only after a full decode, so a file that failed is tried again at its next mention.
    pngs_[key] = image;
    return image;
}

// Adds to the one sum shared by displays, Films, sources and decoded files. It throws without
// adding when the budget would be passed, so smaller pictures after it may still fit.
void SceneParser::SpendPicture(int64_t width, int64_t height, const std::string& what) {
    const uint64_t bytes = PictureBytes(width, height);
    // Compared with what is left, because adding first could overflow. With a budget of 100 and 70
    // spent, 30 passes and 31 does not. In the message the size is rounded up, so a tiny picture
    // shows as 1 MiB, not 0.
    if (bytes > pictureBudget_ - std::min(pictureBytes_, pictureBudget_))
        throw ParseFailure{what + " (" + std::to_string(width) + " x " + std::to_string(height) + ", " +
                           std::to_string((bytes + (1 << 20) - 1) >> 20) +
                           " MiB) would take the scene's pictures past their memory budget of " +
                           std::to_string(pictureBudget_ >> 20) + " MiB (see --picture-memory)"};
    pictureBytes_ += bytes;
}

// EVENT [from SUBJECT] [timeout DURATION], EVENT being a QOREVENT_ name or
// `event CODE`.
void SceneParser::ReadEvent(Cursor& c, EventWait* out) {
    // The word `event` is stepped over, but a QOREVENT_ name stays, since it is itself the
    // constant that ConstantValue reads next.
    if (c.PeekWord("event"))
        ++c.pos;
    else if (c.AtEnd() || !c.Peek().text.starts_with("QOREVENT_"))
        throw ParseFailure{"an event is a QOREVENT_ name or 'event CODE'"};
    out->code = ConstantValue(c, "the event code");
    // The order is fixed: `from` before `timeout`. The subject may depend on a variable, while the
    // timeout must be constant.
    if (c.PeekWord("from")) {
        ++c.pos;
        // A flag of its own, because no value of the subject could stand for "from anyone".
        out->hasSubject = true;
        out->subject = Value(c, "the event's subject");
    }
    if (c.PeekWord("timeout")) {
        ++c.pos;
        out->timeoutMs = ConstantValue(c, "the timeout");
        if (out->timeoutMs <= 0) throw ParseFailure{"the timeout must be positive"};
    }
}

// The text is copied because Parse takes it over as the Program's source. A new parser for each
// call keeps names and budget from carrying over.
ParseResult ParseSceneText(std::string_view text, const std::string& path,
                           const std::vector<std::string>& assetDirs, uint64_t pictureBudget) {
    return SceneParser(path, assetDirs, pictureBudget).Parse(std::string(text));
}

// The largest possible budget means that an asset list is in effect not limited by picture memory.
// PNG files are looked for only beside the list.
std::vector<AssetEntry> ParseAssetList(std::string_view text, const std::string& path,
                                       std::vector<std::string>* errors) {
    return SceneParser(path, {}, UINT64_MAX).ParseAssets(text, errors);
}

ParseResult ParseSceneFile(const std::string& path, const std::vector<std::string>& assetDirs,
                           uint64_t pictureBudget) {
    ParseResult refused;
    // Checked before opening, so that a directory, a device or a huge file is never read.
    const std::string problem = SceneFileProblem(path);
    if (!problem.empty()) {
        refused.errors.push_back(path + ": " + problem);
        return refused;
    }
    // Binary mode keeps the bytes as they are, so the count read matches the file size and offsets
    // into the source are offsets into the file.
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The file can change or be unreadable after the check above, so both the open and the size
    // are tested again.
    if (!in || ec) {
        refused.errors.push_back(path + ": cannot open the scene file");
        return refused;
    }
    // Read in place: the text is held once, as the Program's source.
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If fewer bytes came than the size promised, the zero bytes left at the end are cut off and
    // not read as scene text.
    text.resize(static_cast<size_t>(in.gcount()));
    return SceneParser(path, assetDirs, pictureBudget).Parse(std::move(text));
}

}  // namespace qorplay
