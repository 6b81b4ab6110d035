// One reader per statement: the operands each takes, checked as the line is
// read.
#include <functional>
#include <map>

#include "constants.h"
#include "parser_internal.h"
#include "qor/qor.h"

namespace qorplay {

namespace {

using Reader = std::function<void(SceneParser&, Cursor&, StatementDraft&)>;

// The table can only be asked about a number known while reading, so an id held in a variable
// counts as Single. Constant() is called only after IsConstant() has said yes.
Layout LayoutOf(const Expr& id, Layout (*table)(int64_t)) {
    return id.IsConstant() ? table(id.Constant()) : Layout::Single;
}

// The id of a setter decides what its value pointer points at, so it is
// known when the line is read.
Arg Id(SceneParser& p, Cursor& c, const std::string& what) {
    // ConstantValue throws when the id uses a variable. The number is wrapped again as a Literal,
    // so LayoutOf, NameOf and IsValue can work on the argument afterwards.
    return ValueArg(p.Literal(p.ConstantValue(c, what)));
}

// The id must be constant, since Constant() is called without a test; the callers get theirs from
// Id. The result goes into messages only.
std::string NameOf(const Expr& id) {
    for (const Constant& k : Constants())
        if (k.value == id.Constant()) return k.name;
    // A number that no constant has is named by its digits, so 12345 would give "12345".
    return std::to_string(id.Constant());
}

// One required value: a string or the word null is refused by SceneParser::Value, and `what` names
// the operand in that message.
Arg V(SceneParser& p, Cursor& c, const std::string& what) { return ValueArg(p.Value(c, what)); }

// False for null and text arguments and for values that depend on a variable. The tests run from
// left to right, so Constant() is reached only for a constant expression.
bool IsValue(const Arg& a, int64_t value) {
    return a.kind == Arg::Value && a.expr.IsConstant() && a.expr.Constant() == value;
}

// A Film's planes sized with constants count against the picture budget; a
// size known only while running is the engine's to refuse.
void SpendSized(SceneParser& p, const Expr& width, const Expr& height, const std::string& what) {
    // One side alone does not give a size, so both must be constant: 640 by a variable spends
    // nothing here. Zero and negative sides are skipped too, which keeps them out of the byte sum.
    if (width.IsConstant() && height.IsConstant() && width.Constant() > 0 && height.Constant() > 0)
        p.SpendPicture(width.Constant(), height.Constant(), what);
}

// Statements that take only plain values, by count.
Reader Plain(std::vector<std::string> operands) {
    // The operand names are captured by copy because the reader lives on in the static table of
    // Readers(), long after this call has returned. Surplus operands are not looked for here;
    // ReadStatement finds them with End.
    return [operands](SceneParser& p, Cursor& c, StatementDraft& st) {
        for (const std::string& what : operands) st.args.push_back(V(p, c, what));
    };
}

// A getter: its operands, then `-> var...`.
Reader Getter(std::vector<std::string> operands, Layout (*table)(int64_t)) {
    // The last operand must be the id, because its value picks the layout: args[0] for GetQORProp,
    // args[1] for GetFilmProp. The list may therefore not be empty.
    return [operands, table](SceneParser& p, Cursor& c, StatementDraft& st) {
        for (const std::string& what : operands) st.args.push_back(V(p, c, what));
        // This reference points into st.args and stays valid because nothing is added to args
        // below; Outs appends to st.outs.
        const Expr& id = st.args.back().expr;
        st.layout = table ? LayoutOf(id, table) : Layout::Single;
        // An id in a variable may name a pair.
        p.Outs(c, st.layout == Layout::Pair || (table == FilmPropLayout && !id.IsConstant()) ? 2 : 1,
               &st.outs);
    };
}

// For getters whose ids each give one value. Since it is not FilmPropLayout, Getter allows them
// one variable even when the id is in a variable.
Layout Singles(int64_t) { return Layout::Single; }

// A call on a subject with an id and one optional value pointer.
Reader Call(const std::string& subject, const std::string& id) {
    // Leaving the value out and writing `null` give the same NullArg, so the statement ends up
    // with three arguments either way.
    return [subject, id](SceneParser& p, Cursor& c, StatementDraft& st) {
        st.args.push_back(V(p, c, subject));
        st.args.push_back(V(p, c, id));
        st.args.push_back(c.AtEnd() ? NullArg() : p.ValueOrNull(c, "the value"));
    };
}

// picture|mask FILM SOURCE
void PictureInto(SceneParser& p, Cursor& c, StatementDraft& st) {
    // Serves both `picture` and `mask`; the Op in the table tells them apart. The source is filled
    // in locally and moved into the draft last, so a ReadSource that throws leaves no half-read
    // source behind.
    st.args.push_back(V(p, c, "the Film"));
    auto source = std::make_shared<Source>();
    p.ReadSource(c, source.get());
    st.details.source = std::move(source);
}

// Maps the first word of a line to its Op and reader. The Op is a starting value: ReadStatement
// sets it before calling the reader, and `wait` replaces it when it finds another form.
const std::map<std::string, std::pair<Op, Reader>>& Readers() {
    // Built at the first call and shared by later ones. The map is sorted, which also settles
    // which word ReadStatement suggests when two are equally near.
    static const std::map<std::string, std::pair<Op, Reader>> readers = {
        {"SetQORSetting",
         {Op::SetQORSetting,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              // The order matters: the id has to be in args before its layout can be looked up,
              // and the layout decides whether Values reads a text, one value, two or four.
              st.args.push_back(Id(p, c, "the setting id"));
              st.layout = LayoutOf(st.args[0].expr, SettingLayout);
              st.args.push_back(p.Values(c, st.layout, NameOf(st.args[0].expr)));
          }}},
        {"InitializeQOR", {Op::InitializeQOR, Plain({})}},
        {"TerminateQOR", {Op::TerminateQOR, Plain({})}},
        {"RaiseQOREvent", {Op::RaiseQOREvent, Plain({"a", "b", "lParam"})}},
        {"SetQORProp",
         {Op::SetQORProp,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              st.args.push_back(Id(p, c, "the property id"));
              st.layout = LayoutOf(st.args[0].expr, QorPropLayout);
              st.args.push_back(p.Values(c, st.layout, NameOf(st.args[0].expr)));
          }}},
        {"GetQORProp", {Op::GetQORProp, Getter({"the property id"}, Singles)}},
        {"AddFilm",
         {Op::AddFilm,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              // The name comes first on the line and is registered at once, before the type word
              // is read.
              st.details.name = p.Declare(c, false);
              st.args.push_back(V(p, c, "the type word"));
          }}},
        {"RemoveFilm", {Op::RemoveFilm, Plain({"the Film"})}},
        {"RemoveFilmChildren", {Op::RemoveFilmChildren, Plain({"the Film"})}},
        {"SetFilmProp",
         {Op::SetFilmProp,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              st.args.push_back(V(p, c, "the Film"));
              st.args.push_back(Id(p, c, "the property id"));
              st.layout = LayoutOf(st.args[1].expr, FilmPropLayout);
              st.args.push_back(p.Values(c, st.layout, NameOf(st.args[1].expr)));
              const Arg& size = st.args[2];
              // Only these two properties reserve planes. A null value has no parts and spends
              // nothing; otherwise parts[0] and parts[1] are read, which relies on FilmPropLayout
              // giving both ids a pair.
              if (IsValue(st.args[1], FILMPROP_IMAGE_SIZE) || IsValue(st.args[1], FILMPROP_MASK_SIZE))
                  if (size.kind == Arg::Value)
                      SpendSized(p, size.parts[0], size.parts[1], NameOf(st.args[1].expr));
          }}},
        {"GetFilmProp", {Op::GetFilmProp, Getter({"the Film", "the property id"}, FilmPropLayout)}},
        {"CallFilmMethod", {Op::CallFilmMethod, Call("the Film", "the method id")}},
        {"AddAction",
         {Op::AddAction,
          [](SceneParser& p, Cursor& c, StatementDraft& st) { st.details.name = p.Declare(c, true); }}},
        {"RemoveAction", {Op::RemoveAction, Plain({"the Action"})}},
        {"SetActProp",
         {Op::SetActProp,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              // The property id may be a variable here, unlike in SetFilmProp, because the value
              // is one number or null whatever the id.
              st.args.push_back(V(p, c, "the Action"));
              st.args.push_back(V(p, c, "the property id"));
              st.args.push_back(p.ValueOrNull(c, "the value"));
          }}},
        {"GetActProp", {Op::GetActProp, Getter({"the Action", "the property id"}, Singles)}},
        {"CallActMethod", {Op::CallActMethod, Call("the Action", "the method id")}},
        {"ProgressAction", {Op::ProgressAction, Plain({"the milliseconds"})}},
        {"ExeQueue", {Op::ExeQueue, Plain({})}},
        {"Redraw", {Op::Redraw, Plain({})}},
        {"Blt", {Op::Blt, Plain({"the Film"})}},
        {"WaitBlt", {Op::WaitBlt, Plain({})}},
        {"GetRedrawFuncs", {Op::GetRedrawFuncs, Getter({"the effect id"}, nullptr)}},
        {"BitBltMask",
         {Op::BitBltMask,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              st.args.push_back(V(p, c, "the Film"));
              // The plane is read as an address: only ids that give one.
              const int64_t plane = p.ConstantValue(c, "the plane");
              if (plane != FILMPROP_PIXELS && plane != FILMPROP_ALPHA && plane != FILMPROP_MASK)
                  throw ParseFailure{"the plane is FILMPROP_PIXELS, FILMPROP_ALPHA or FILMPROP_MASK"};
              // The plane was read as a number to be compared, so it is turned back into an
              // argument here, keeping its place between the Film and the coordinates.
              st.args.push_back(ValueArg(p.Literal(plane)));
              // A Plain reader made on the spot appends the other seven operands, so args holds
              // nine: the Film, the plane, then dstX to srcY.
              Plain({"dstX", "dstY", "width", "height", "the source device context", "srcX", "srcY"})(p, c,
                                                                                                      st);
          }}},
        {"AddActionScript", {Op::AddActionScript, Plain({"the value"})}},
        {"ClearActionTable", {Op::ClearActionTable, Plain({"the value"})}},
        {"EndCommonActionTable", {Op::EndCommonActionTable, Plain({})}},

        {"display",
         {Op::Display,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              // The view refers to text kept by the Program, so it is still good for the message
              // below after the cursor has moved on.
              const std::string_view name = st.details.name = p.Declare(c, false);
              // Its device context is made as written: the size is known, bounded
              // and counted before anything runs.
              const char* sides[] = {"the width", "the height"};
              int64_t size[2];
              for (int i = 0; i < 2; ++i) {
                  // Each side is checked before the next is read, so `display d 0 100` fails on
                  // the width. Both are within bounds by the time SpendPicture works out their
                  // bytes.
                  size[i] = p.ConstantValue(c, sides[i]);
                  if (size[i] < 1 || size[i] > kMaxImageSide)
                      throw ParseFailure{"a display is 1 to " + std::to_string(kMaxImageSide) +
                                         " pixels on a side"};
                  st.args.push_back(ValueArg(p.Literal(size[i])));
              }
              p.SpendPicture(size[0], size[1], "the display '" + std::string(name) + "'");
          }}},
        // film NAME TYPE [PARENT [X Y [W H]]]
        {"film",
         {Op::Film,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              const std::string_view name = st.details.name = p.Declare(c, false);
              st.args.push_back(V(p, c, "the type word"));
              // Coordinates and sizes come in twos, so 2 or 4 remaining operands would leave one
              // without its partner.
              const size_t left = c.Left();
              if (left != 0 && left != 1 && left != 3 && left != 5)
                  throw ParseFailure{"film takes NAME TYPE [PARENT [X Y [WIDTH HEIGHT]]]"};
              const char* names[] = {"the parent", "x", "y", "the width", "the height"};
              for (size_t i = 0; i < left; ++i) st.args.push_back(V(p, c, names[i]));
              // With five operands args holds the type word at 0, the parent at 1, x and y at 2
              // and 3, and the width and height at 4 and 5. Shorter forms give no size to count.
              if (left == 5)
                  SpendSized(p, st.args[4].expr, st.args[5].expr,
                             "the picture of '" + std::string(name) + "'");
          }}},
        {"picture", {Op::Picture, PictureInto}},
        {"mask", {Op::Mask, PictureInto}},
        // wait DURATION | wait N frames | wait EVENT [from SUBJECT] [timeout DURATION]
        {"wait",
         {Op::WaitTime,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              // Events are tried first, because a QOREVENT_ name is also a constant and would
              // otherwise be read as a time.
              if (c.PeekWord("event") || (!c.AtEnd() && c.Peek().text.starts_with("QOREVENT_"))) {
                  st.op = Op::WaitEvent;
                  p.ReadEvent(c, &st.details.event);
                  return;
              }
              st.args.push_back(V(p, c, "the time to wait"));
              // The number already read serves both forms: `wait 500` stays a time, `wait 5
              // frames` becomes a frame count. The word has to be stepped over, or End would
              // refuse it as a leftover.
              if (c.PeekWord("frames")) {
                  ++c.pos;
                  st.op = Op::WaitFrames;
              }
          }}},
        {"click", {Op::Click, Plain({})}},
        {"print",
         {Op::Print,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              // Takes as many operands as the line has, none included, and keeps strings and
              // values in the order written.
              while (!c.AtEnd()) {
                  if (c.Peek().kind == Token::String)
                      st.args.push_back(p.Text(c.Next("").text));
                  else
                      st.args.push_back(V(p, c, "a value"));
              }
          }}},
        {"save",
         {Op::Save,
          [](SceneParser& p, Cursor& c, StatementDraft& st) {
              const Token& t = c.Next("the PNG file name");
              // A bare word is refused: `save out.png` fails and `save "out.png"` is read.
              if (t.kind != Token::String)
                  throw ParseFailure{"the PNG file name is a string in double quotes"};
              st.args.push_back(p.Text(t.text));
          }}},
    };
    return readers;
}

}  // namespace

// Fills the draft from the cursor or throws ParseFailure, which ReadLine turns into an error for
// the line. It calls itself for the statement behind `on`, one level deep at most, since inHandler
// refuses a second `on`.
void SceneParser::ReadStatement(Cursor& c, StatementDraft& st, bool inHandler) {
    const Token& head = c.Next("a statement");
    if (head.kind != Token::Word) throw ParseFailure{"a line starts with a statement, not a string"};
    if (head.text == "on") {
        if (inHandler) throw ParseFailure{"'on' cannot stand inside 'on'"};
        st.op = Op::On;
        ReadEvent(c, &st.details.event);
        if (c.AtEnd()) throw ParseFailure{"'on' needs a statement to run"};
        // The handler gets a draft of its own but the line number and text of the whole `on` line,
        // so both point to the same place in the source.
        StatementDraft handler;
        handler.line = st.line;
        handler.textBegin = st.textBegin;
        handler.textSize = st.textSize;
        ReadStatement(c, handler, true);
        // Tested after the handler is read, because the reader of `wait` settles which of the
        // three ops it is only then.
        if (handler.op == Op::WaitTime || handler.op == Op::WaitFrames || handler.op == Op::WaitEvent)
            throw ParseFailure{"the statement of an 'on' cannot wait"};
        st.details.handler = &program().KeepHandler(handler);
        // No End here: the inner call has already made sure that nothing is left on the line.
        return;
    }
    // Parse gathers lines that start with `action` itself, so the word gets here only behind `on`.
    // An `end` comes here when no block is open.
    if (head.text == "action") throw ParseFailure{"an action block cannot stand here"};
    if (head.text == "end") throw ParseFailure{"'end' without an action block"};
    const auto& readers = Readers();
    const auto it = readers.find(head.text);
    if (it == readers.end()) {
        std::string near;
        // Starting at 3 lets only words at distance 1 or 2 be suggested: "Redrw" is one letter
        // from "Redraw". The strict comparison keeps the earlier word in map order on a tie.
        int best = 3;
        for (const auto& [word, reader] : readers) {
            const int d = EditDistance(head.text, word, best);
            if (d < best) best = d, near = word;
        }
        throw ParseFailure{"unknown statement '" + Excerpt(head.text) + "'" +
                           (near.empty() ? "" : " (did you mean " + near + "?)")};
    }
    st.op = it->second.first;
    it->second.second(*this, c, st);
    // Catches what the reader did not take, so `Redraw 5` is an error rather than a number
    // silently dropped.
    End(c);
}

}  // namespace qorplay
