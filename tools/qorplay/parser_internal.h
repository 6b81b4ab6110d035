// The scene parser's working parts, shared by parser.cpp (lines, blocks,
// names, operands) and parse_statements.cpp (one reader per statement).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lexer.h"
#include "parser.h"

namespace qorplay {

// Thrown inside the parser for the line being read.
struct ParseFailure {
    std::string message;
};

// The words of one line, read left to right.
struct Cursor {
    const std::vector<Token>* tokens;
    size_t pos = 0;

    bool AtEnd() const { return pos >= tokens->size(); }
    const Token& Peek() const { return (*tokens)[pos]; }
    bool PeekWord(const char* word) const {
        return !AtEnd() && Peek().kind == Token::Word && Peek().text == word;
    }
    const Token& Next(const std::string& what) {
        if (AtEnd()) throw ParseFailure{what + " is missing"};
        return (*tokens)[pos++];
    }
    size_t Left() const { return AtEnd() ? 0 : tokens->size() - pos; }
};

class SceneParser {
  public:
    SceneParser(std::string path, std::vector<std::string> assetDirs,
                uint64_t pictureBudget = kDefaultPictureBudget);
    // Reads `text`, which the Program keeps as its source.
    ParseResult Parse(std::string text);
    std::vector<AssetEntry> ParseAssets(std::string_view text, std::vector<std::string>* errors);

    // Operand readers, used by the statement readers. What they return is
    // kept by the Program being read.
    Expr Value(Cursor& c, const std::string& what);
    Expr Literal(int64_t value);
    int64_t ConstantValue(Cursor& c, const std::string& what);
    Arg ValueOrNull(Cursor& c, const std::string& what);
    Arg Text(std::string_view bytes) { return TextArg(program().KeepText(bytes)); }
    Arg EngineText(Cursor& c, const std::string& what);
    Arg TextOrNull(Cursor& c, const std::string& what);
    Arg Values(Cursor& c, Layout layout, const std::string& what);
    std::string_view Declare(Cursor& c, bool action);
    void Outs(Cursor& c, size_t most, std::vector<std::string_view>* outs);
    void End(const Cursor& c);
    void ReadSource(Cursor& c, Source* out);
    void ReadEvent(Cursor& c, EventWait* out);
    // Counts a picture of that size against the budget; `what` names it in
    // the error.
    void SpendPicture(int64_t width, int64_t height, const std::string& what);
    // Reads one statement from the cursor (used for whole lines and for the
    // statement of an `on`).
    void ReadStatement(Cursor& c, StatementDraft& st, bool inHandler);
    Program& program() { return result_.program; }

  private:
    struct Line {
        int number = 0;
        std::string_view text;
        std::vector<Token> tokens;
        bool Starts(const char* word) const {
            return tokens[0].kind == Token::Word && tokens[0].text == word;
        }
    };

    void Error(int line, const std::string& message);
    // Whether the next error is still listed; past that, errors are only
    // counted and nothing is spent on suggestions.
    bool Listing() const { return result_.errors.size() < kMaxReportedErrors; }
    // Splits `text` into lines and hands on each that holds words, one at a
    // time: only an action block is ever held whole.
    void ForEachLine(std::string_view text, const std::function<void(Line&&)>& take);
    StatementDraft DraftOf(const Line& line) const;
    void ReadLine(const Line& line);
    // `block` runs from the `action` line to its `end`.
    void ReadAction(const std::vector<Line>& block);
    bool IsName(std::string_view name) const { return names_.contains(name); }
    Scope MakeScope() const;
    std::string FindFile(const std::string& name) const;
    // A PNG file decoded once, however many statements use it.
    std::shared_ptr<const Image> DecodedPng(const std::string& path, const std::string& written);

    std::string path_;
    std::string dir_;
    std::vector<std::string> assetDirs_;
    std::map<std::string, bool, std::less<>> names_;  // Films and Actions declared so far (true: an Action)
    std::set<std::string, std::less<>> vars_;
    const std::map<std::string, int64_t, std::less<>>* labels_ = nullptr;  // inside an action block
    std::vector<ExprOp> scratch_;                                          // the value being read
    uint64_t pictureBudget_;
    uint64_t pictureBytes_ = 0;
    std::map<std::string, std::shared_ptr<const Image>> pngs_;  // by the file as found
    ParseResult result_;
};

}  // namespace qorplay
