// The scene parser's working parts, shared by parser.cpp (lines, blocks,
// names, operands) and parse_statements.cpp (one reader per statement).
#pragma once

#include <map>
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
    SceneParser(std::string path, std::vector<std::string> assetDirs);
    ParseResult Parse(std::string_view text);
    std::vector<AssetEntry> ParseAssets(std::string_view text, std::vector<std::string>* errors);

    // Operand readers, used by the statement readers.
    Expr Value(Cursor& c, const std::string& what);
    int64_t ConstantValue(Cursor& c, const std::string& what);
    Arg ValueOrNull(Cursor& c, const std::string& what);
    Arg EngineText(Cursor& c, const std::string& what);
    Arg TextOrNull(Cursor& c, const std::string& what);
    Arg Values(Cursor& c, Layout layout, const std::string& what);
    std::string Declare(Cursor& c, bool action);
    void Outs(Cursor& c, size_t most, std::vector<std::string>* outs);
    void End(const Cursor& c);
    void ReadSource(Cursor& c, Source* out);
    void ReadEvent(Cursor& c, Statement& st);
    // Reads one statement from the cursor (used for whole lines and for the
    // statement of an `on`).
    void ReadStatement(Cursor& c, Statement& st, bool inHandler);

  private:
    struct Line {
        int number = 0;
        std::string text;
        std::vector<Token> tokens;
    };

    void Error(int line, const std::string& message);
    void ReadLines(std::string_view text);
    size_t ReadAction(size_t first);
    bool IsName(const std::string& name) const { return names_.contains(name); }
    Scope MakeScope() const;
    std::string FindFile(const std::string& name) const;

    std::string path_;
    std::string dir_;
    std::vector<std::string> assetDirs_;
    std::vector<Line> lines_;
    std::map<std::string, bool> names_;  // Films and Actions declared so far (true: an Action)
    std::set<std::string> vars_;
    const std::map<std::string, int64_t>* labels_ = nullptr;  // inside an action block
    ParseResult result_;
};

}  // namespace qorplay
