// Reading scene scripts: errors name the file and line and stop everything;
// values, waits for notifications and the reader's click.
#include <gtest/gtest.h>

#include "expr.h"
#include "parser.h"
#include "png_io.h"
#include "qor/qor.h"
#include "scene_runner.h"

namespace qorplaytest {
namespace {

// One faulty script. The line counts from 1 within text alone, before the test puts its own line
// in front, and message is a fragment to find in the error output.
struct BadScene {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

const BadScene kBadScenes[] = {
    {"unknown_statement", "InitializeQOR\nbogus 1\n", 2, "unknown statement 'bogus'"},
    {"misspelt_constant", "SetFilmProp 0 FILMPROP_POSTION 1 2\n", 1, "did you mean FILMPROP_POSITION?"},
    {"undeclared_film", "SetFilmProp hero FILMPROP_X 1\n", 1, "unknown name 'hero'"},
    {"pair_needs_two", "AddFilm a FILMTYPE_WORD_IMAGE\nSetFilmProp a FILMPROP_POSITION 1\n", 2,
     "takes 2 values"},
    {"string_property_needs_string", "SetFilmProp 0 FILMPROP_TEXT 5\n", 1, "is a string in double quotes"},
    {"number_property_refuses_string", "SetFilmProp 0 FILMPROP_X \"5\"\n", 1, "takes a number, not a string"},
    {"too_many_operands", "Blt 0 1\n", 1, "unexpected '1'"},
    {"opcode_operands", "action a\n  ACTOP_WAIT\nend\n", 2, "ACTOP_WAIT takes 1 operand"},
    {"not_an_opcode", "action a\n  FILMPROP_X 1\nend\n", 2, "'FILMPROP_X' is not an opcode"},
    {"unclosed_action", "action a\n  ACTOP_END\n", 1, "has no 'end'"},
    {"unknown_label", "action a\n  ACTOP_JUMP nowhere\nend\n", 2, "unknown name 'nowhere'"},
    {"no_shift_jis", "AddFilm t FILMTYPE_WORD_TEXT\nSetFilmProp t FILMPROP_TEXT \"\xF0\x9F\x98\x80\"\n", 2,
     "U+1F600 has no Shift-JIS"},
    {"open_string", "print \"hello\n", 1, "no closing quote"},
    {"broken_markup_escape", "SetFilmProp 0 FILMPROP_TEXT w\"{C30}Hi\"\n", 1, "not whole codes"},
    {"missing_picture", "AddFilm p FILMTYPE_WORD_IMAGE\npicture p png \"missing.png\"\n", 2,
     "cannot find the file 'missing.png'"},
    {"unknown_generator", "AddFilm p FILMTYPE_WORD_IMAGE\npicture p plasma 4 4\n", 2,
     "'plasma' is not a picture source"},
    {"fraction_without_unit", "wait 1.5\n", 1, "a fraction is only allowed in a duration"},
    {"unset_variable", "print $nothing\n", 1, "$nothing is not set above"},
    {"getter_gives_one", "GetFilmProp 0 FILMPROP_X -> a b\n", 1, "gives 1 value"},
    {"handler_cannot_wait", "on QOREVENT_SCRIPT_END wait 1s\n", 1, "cannot wait"},
    {"name_is_constant", "AddFilm FILMPROP_X FILMTYPE_WORD_IMAGE\n", 1, "is a constant of qor.h"},
    {"setter_id_is_constant", "GetQORProp QORPROP_AUTO_REDRAW -> m\nSetFilmProp 0 $m 1\n", 2,
     "must be written with numbers and constants only"},
    {"plane_must_give_address", "AddFilm a FILMTYPE_WORD_IMAGE\nBitBltMask a FILMPROP_X 0 0 1 1 0 0 0\n", 2,
     "FILMPROP_PIXELS, FILMPROP_ALPHA or FILMPROP_MASK"},
    // Hostile input: each must end in its line's error, in bounded time and memory.
    {"deep_parentheses", "print " + std::string(30000, '(') + "1" + std::string(30000, ')') + "\n", 1,
     "nests deeper than"},
    {"many_signs", "print " + std::string(1000000, '-') + "1\n", 1, "nests deeper than"},
    {"nested_helpers", "print " + Repeat("rgb(", 20000) + "1" + Repeat(",1,1)", 20000) + "\n", 1,
     "nests deeper than"},
    {"product_overflows", "print (0xFFFFFFFF*0xFFFFFFFF*0xFFFFFFFF)\n", 1, "overflows"},
    {"difference_overflows", "print 0-0xFFFFFFFF*0xFFFFFFFF*0xFFFFFFFF*0xFFFFFFFF\n", 1, "overflows"},
    {"long_word_is_quoted_short", "print " + std::string(2000000, 'Q') + "\n", 1,
     "unknown name 'QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ...'"},
    {"long_statement_is_quoted_short", std::string(2000000, 'x') + "\n", 1, "unknown statement 'xxxx"},
    {"picture_is_a_directory", "AddFilm p FILMTYPE_WORD_IMAGE\npicture p png \"/\"\n", 2,
     "'/' is not a regular file"},
    {"picture_is_a_device", "AddFilm p FILMTYPE_WORD_IMAGE\nmask p png \"/dev/zero\"\n", 2,
     "'/dev/zero' is not a regular file"},
    {"pictures_past_the_budget",
     "AddFilm p FILMTYPE_WORD_IMAGE\n" + Repeat("picture p gradient 8192 8192 0 0\n", 9), 10,
     "the gradient (8192 x 8192, 256 MiB) would take the scene's pictures past their memory budget of 2048 "
     "MiB"},
    {"film_sizes_past_the_budget",
     Repeat("film f FILMTYPE_WORD_IMAGE 0 0 0 8192 8192\n", 8) +
         "SetFilmProp f FILMPROP_IMAGE_SIZE 8192 8192\n",
     9, "FILMPROP_IMAGE_SIZE (8192 x 8192, 256 MiB) would take the scene's pictures past"},
    {"display_too_large", "display screen 60000 600\n", 1, "a display is 1 to 8192 pixels on a side"},
    {"display_size_is_constant", "GetQORProp QORPROP_AUTO_REDRAW -> w\ndisplay screen $w 600\n", 2,
     "the width must be written with numbers and constants only"},
};

// Prints the name alone, so a failure message does not show the struct's bytes or a script of
// millions of characters.
void PrintTo(const BadScene& s, std::ostream* os) { *os << s.name; }

class QorplayBadScene : public ::testing::TestWithParam<BadScene> {};

// The whole script must be refused before its first statement takes effect, so a valid print in
// front of the bad line has to stay silent.
TEST_P(QorplayBadScene, NamesFileAndLineAndRunsNothing) {
    // The first line would print and start the engine if anything ran.
    const std::string scene = WriteScene(std::string("print \"started\"\n") + GetParam().text);
    // TestDir creates the parent but not this directory, so it can exist at the end only if the
    // run made it.
    const auto dir = TestDir() / "out";
    const Played p = Play(scene, {"--out", dir.string()});
    EXPECT_EQ(p.status, 2);
    const std::string where = scene + ":" + std::to_string(GetParam().line + 1) + ": ";
    EXPECT_NE(p.err.find(where), std::string::npos) << p.err;
    EXPECT_NE(p.err.find(GetParam().message), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("nothing was run"), std::string::npos) << p.err;
    // Some cases hold words of two million characters, so a message that quoted the whole word
    // would break this bound.
    EXPECT_LT(p.err.size(), 1000u) << "errors quote only a short part of what they point at";
    EXPECT_EQ(p.out.find("started"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// The generator turns each entry's name into the last part of the test name, so one case can be
// picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Errors, QorplayBadScene, ::testing::ValuesIn(kBadScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QorplayScript, EveryBadLineIsReported) {
    const qorplay::ParseResult r =
        qorplay::ParseSceneText("bogus\nInitializeQOR\nwait\nBlt 0 0\n", "x.qor", {});
    // An assertion rather than an expectation, because the lines below index the vector.
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_TRUE(r.errors[0].starts_with("x.qor:1: "));
    EXPECT_TRUE(r.errors[1].starts_with("x.qor:3: "));
    EXPECT_TRUE(r.errors[2].starts_with("x.qor:4: "));
}

TEST(QorplayScript, ManyBadLinesAreReportedByTheFirstFew) {
    // Seven lines beyond the limit, whatever the limit is, so the "and 7 more" expected below
    // holds if the constant changes.
    const size_t lines = qorplay::kMaxReportedErrors + 7;
    const Played p = Play(WriteScene(Repeat("bogus\n", lines)));
    EXPECT_EQ(p.status, 2);
    // Every line is bad, so the nth error is on line n and the limit is also the number of the
    // last line reported. The line after it must be missing from the output, yet still be counted
    // in the total.
    EXPECT_NE(p.err.find(":" + std::to_string(qorplay::kMaxReportedErrors) + ": unknown statement"),
              std::string::npos);
    EXPECT_EQ(p.err.find(":" + std::to_string(qorplay::kMaxReportedErrors + 1) + ": "), std::string::npos);
    EXPECT_NE(p.err.find("... and 7 more\n"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find(std::to_string(lines) + " errors in"), std::string::npos) << p.err;
}

TEST(QorplayScript, MissingSceneFileFails) {
    const Played p = Play((TestDir() / "absent.qor").string());
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find("cannot open the scene file"), std::string::npos) << p.err;
}

TEST(QorplayScript, SceneFileThatCannotBeReadIsNamedSo) {
    const std::string huge = WriteScene("", "huge.qor");
    // Extends the empty file to 17 MiB, one more than the limit in the message, without writing
    // the content from here.
    std::filesystem::resize_file(huge, std::uintmax_t{17} << 20);
    // Each path exists but cannot serve as a scene, and the message must say why. /dev/zero has no
    // end, so it has to be refused by its kind and not after an attempt to read it all.
    const std::pair<std::string, const char*> cases[] = {
        {TestDir().string(), "is a directory, not a scene file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "the scene file is larger than 16 MiB"},
    };
    for (const auto& [path, message] : cases) {
        const Played p = Play(path, {"--check"});
        EXPECT_EQ(p.status, 2) << path;
        EXPECT_NE(p.err.find(path + ": " + message), std::string::npos) << p.err;
    }
}

// A file with no statements is a valid scene: status 0 and a count of zero, not an error.
TEST(QorplayScript, EmptySceneIsChecked) {
    const Played p = Play(WriteScene(""), {"--check"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.out.find("0 statements, no errors"), std::string::npos) << p.out;
}

TEST(QorplayScript, ByteOrderMarkIsSkipped) {
    // The three bytes in front of print are the UTF-8 byte order mark. Taken as part of the first
    // word, they would make it an unknown statement.
    const Played p =
        Play(WriteScene("\xEF\xBB\xBFprint \"read\"\n"), {"--out", (TestDir() / "out").string()});
    EXPECT_EQ(p.status, 0) << p.err;
    // Position 0 means that nothing comes before the printed word, so the mark does not reach the
    // output either.
    EXPECT_EQ(p.out.find("read"), 0u) << p.out;
}

TEST(QorplayScript, PngIsDecodedOnceAndCountedAgainstTheBudget) {
    qorplay::Image image;
    image.width = image.height = 512;  // 1 MiB of picture memory
    image.rgba.assign(512 * 512 * 4, 0x80);
    std::string error;
    ASSERT_TRUE(qorplay::WriteRgbaPng((TestDir() / "big.png").string(), image, &error)) << error;
    // The picture lies beside the scene file, and the script names it without a directory. A
    // picture and a mask both use it, so the test covers sharing between two kinds of statement.
    const std::string scene = WriteScene(
        "AddFilm a FILMTYPE_WORD_IMAGE\nAddFilm b FILMTYPE_WORD_IMAGE\n"
        "picture a png \"big.png\"\nmask b png \"big.png\"\n");
    const qorplay::ParseResult shared = qorplay::ParseSceneFile(scene, {});
    ASSERT_TRUE(shared.ok()) << shared.errors[0];
    EXPECT_EQ(shared.program.statements[2].details->source->png,
              shared.program.statements[3].details->source->png);

    // The decoded copy and the picture of line 3 fit in 2 MiB; line 4's does not.
    const Played p = Play(scene, {"--check", "--picture-memory", "2"});
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find(scene + ":4: the picture 'big.png' (512 x 512, 1 MiB) would take the scene's "
                                 "pictures past their memory budget of 2 MiB"),
              std::string::npos)
        << p.err;
    // One MiB for the shared decoded copy and one for each of the two statements make exactly 3
    // MiB, so a total equal to the budget is accepted. Decoding the file once per statement would
    // need 4 MiB and fail here.
    EXPECT_EQ(Play(scene, {"--check", "--picture-memory", "3"}).status, 0);
}

TEST(QorplayScript, ValuesAreWrittenAsNumbersNamesAndHelpers) {
    // Durations come out in milliseconds, so 1.5s is 1500. The values are 64 bits wide, which
    // keeps 0xFFFFFFFF at 4294967295 instead of -1. In 2*3+1 the product is taken first, giving 7,
    // and (1 + 2)*-2 shows a sign allowed directly after an operator, giving -6.
    const std::pair<const char*, int64_t> cases[] = {
        {"42", 42},
        {"-7", -7},
        {"0x1F", 0x1F},
        {"0xFFFFFFFF", 0xFFFFFFFFll},
        {"250ms", 250},
        {"1.5s", 1500},
        {"#ff8000", QOR_RGB(255, 128, 0)},
        {"rgb(255,128,0)", QOR_RGB(255, 128, 0)},
        {"xy(3,4)", QOR_PACK_XY(3, 4)},
        {"FILMPROP_POSITION", FILMPROP_POSITION},
        {"FILMTYPE_BASE|FILMTYPE_IMAGE|FILMTYPE_ALPHA", FILMTYPE_WORD_ALPHA_IMAGE},
        {"2*3+1", 7},
        {"(1 + 2)*-2", -6},
    };
    for (const auto& [text, value] : cases) {
        std::vector<qorplay::ExprOp> ops;
        std::string error;
        ASSERT_TRUE(qorplay::ParseExpr(text, {}, &ops, &error)) << text << ": " << error;
        // Parsing yields a list of operations. With no variable among them the expression is
        // constant, and its value can be read without running a scene.
        const qorplay::Expr e{ops};
        ASSERT_TRUE(e.IsConstant()) << text;
        EXPECT_EQ(e.Constant(), value) << text;
    }
    // Near misses of the forms above: a prefix without digits, five colour digits instead of six,
    // rgb with two arguments, two values in a row. 0x100000000 and 5000000000 are refused for
    // size, as both exceed the 0xFFFFFFFF accepted above.
    for (const char* bad :
         {"0x", "12abc", "#12345", "0x100000000", "rgb(1,2)", "1 2", ".", "1e5", "5000000000"}) {
        std::vector<qorplay::ExprOp> ops;
        std::string error;
        EXPECT_FALSE(qorplay::ParseExpr(bad, {}, &ops, &error)) << bad;
    }
}

// A constant product that overflows is an error of the script, as the overflow cases in kBadScenes
// show, but here $x is known only during play. It is read back from a film property for that
// reason. The first product, 4e18, still fits in a signed 64-bit integer; the second does not and
// wraps.
TEST(QorplayScript, ValuesComputedWhilePlayingWrapInsteadOfOverflowing) {
    const Played p = Play(WriteScene("InitializeQOR\nAddFilm a FILMTYPE_WORD_IMAGE\n"
                                     "SetFilmProp a FILMPROP_X 2000000000\nGetFilmProp a FILMPROP_X -> x\n"
                                     "print $x*$x*$x\n"),
                          {"--out", (TestDir() / "out").string()});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.out.starts_with("-106958398427234304\n")) << p.out;  // 2e9 cubed, modulo 2^64
}

// A text with a wait mark; the reader's click moves it on.
const char kTypingScene[] = R"(
InitializeQOR
display screen 64 48
film box FILMTYPE_WORD_TEXT screen 0 0 64 48
SetFilmProp box FILMPROP_TEXT "P0000002AあOい"
action typer box
  ACTOP_TYPE_TEXT
  ACTOP_END
end
%s
CallActMethod typer ACTMETHOD_PLAY
wait QOREVENT_TEXT_DONE from box timeout 1s
GetFilmProp box FILMPROP_TEXT_COUNT
)";

std::string TypingScene(const char* reaction) {
    char text[1024];
    std::snprintf(text, sizeof text, kTypingScene, reaction);
    return text;
}

// Typing shows あ and stops at the O mark; the handler answers the stop event with a click, い
// follows, and the text is done. Without the click the wait would time out, as the next test
// shows.
TEST(QorplayScript, ClickResumesTypingAtTheWaitMark) {
    // The --events option makes the run print the notifications that are searched for below.
    const Played p = Play(WriteScene(TypingScene("on QOREVENT_TEXT_STOPPED from box click")), {"--events"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.out.find("QOREVENT_TEXT_STOPPED film box (1), value action typer (0)"), std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("QOREVENT_TEXT_DONE film box (1), value action typer (0)"), std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("QOREVENT_SCRIPT_END action typer (0), value 0"), std::string::npos) << p.out;
    // The eight hexadecimal digits after P in the text arrive as the event's value: 0000002A is
    // 42.
    EXPECT_NE(p.out.find("QOREVENT_MARKUP_P film box (1), value 0x0000002A (42)"), std::string::npos)
        << p.out;
    // The two characters are あ and い; the P and O marks are not counted.
    EXPECT_NE(p.out.find("GetFilmProp box FILMPROP_TEXT_COUNT = 2"), std::string::npos) << p.out;
}

TEST(QorplayScript, WaitWithoutTheEventTimesOut) {
    // With no handler the text stays at its O mark, so QOREVENT_TEXT_DONE cannot arrive within the
    // second allowed.
    const Played p = Play(WriteScene(TypingScene("")));
    // Status 1 is a scene that failed while playing; a scene refused before it ran gives 2.
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find(":12: error: no QOREVENT_TEXT_DONE from box arrived within 1000 ms"),
              std::string::npos)
        << p.err;
    EXPECT_EQ(p.out.find("FILMPROP_TEXT_COUNT ="), std::string::npos) << "the scene stops at the failed wait";
}

// An image film has no text to give, so the call returns -1. A failed call produces a warning with
// its line and the last error, and leaves the exit status at 0, unlike a wait that times out.
TEST(QorplayScript, FailingCallsWarnWithTheLastError) {
    const Played p =
        Play(WriteScene("InitializeQOR\nAddFilm a FILMTYPE_WORD_IMAGE\nGetFilmProp a FILMPROP_TEXT\n"));
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.err.find(":3: warning: GetFilmProp returned -1 (last error -21 QORERR_PARAM)"),
              std::string::npos)
        << p.err;
}

// Walks through the engine's calls in one script, in an order that lets them succeed: settings
// before InitializeQOR, films before the calls that use them, TerminateQOR last. Action a is built
// word by word as a wait of 100 followed by ACTOP_END, so ProgressAction 150 carries it past the
// wait to its end, and the state read next is the stopped one.
TEST(QorplayScript, EveryExportIsReachable) {
    const Played p = Play(WriteScene(R"(
SetQORSetting QORSETTING_MAX_FILMS 8
InitializeQOR
RaiseQOREvent 0x70000 1 42
GetQORProp QORPROP_AUTO_REDRAW
SetQORProp QORPROP_TEXT_FACE "ＭＳ ゴシック"
display screen 32 24
AddFilm pic FILMTYPE_WORD_ALPHA_IMAGE
SetFilmProp pic FILMPROP_PARENT screen
SetFilmProp pic FILMPROP_IMAGE_SIZE 8 8
CallFilmMethod pic FILMMETHOD_FILL_ALPHA 255
GetFilmProp pic FILMPROP_IMAGE_SIZE -> w h
print "image" $w $h
SetFilmProp pic FILMPROP_INVALIDATE_RECT 0 0 8 8
BitBltMask pic FILMPROP_ALPHA 0 0 4 4 dc(screen) 0 0
GetRedrawFuncs REDRAWFUNC_BLUR -> f
AddFilm gone FILMTYPE_WORD_IMAGE
RemoveFilm gone
AddFilm group FILMTYPE_WORD_TRANSPARENT_GROUP
RemoveFilmChildren group
AddAction a
SetActProp a ACTPROP_TARGET pic
CallActMethod a ACTMETHOD_APPEND_WORD ACTOP_WAIT
CallActMethod a ACTMETHOD_APPEND_WORD 100
CallActMethod a ACTMETHOD_APPEND_WORD ACTOP_END
CallActMethod a ACTMETHOD_PLAY
ProgressAction 150
GetActProp a ACTPROP_STATE
RemoveAction a
CallFilmMethod screen FILMMETHOD_REDRAW_NOW
Redraw
ExeQueue
Blt screen
WaitBlt
AddActionScript 0
ClearActionTable 0
EndCommonActionTable
TerminateQOR
)"),
                          {"--events"});
    EXPECT_EQ(p.status, 0) << p.err;
    // The script raises 0x70000, whose upper 16 bits are 7, the number printed here.
    EXPECT_NE(p.out.find("event 7 subject 1, value 42"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("GetQORProp QORPROP_AUTO_REDRAW = 0"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("image 8 8"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("QOREVENT_SCRIPT_END action a (0)"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("GetActProp a ACTPROP_STATE = " + std::to_string(ACTSTATE_STOPPED)),
              std::string::npos)
        << p.out;
    // The three reserved exports are the only calls that fail.
    int warnings = 0;
    // Each search starts one character after the last hit, so the same warning is not counted
    // twice.
    for (size_t at = p.err.find("warning:"); at != std::string::npos; at = p.err.find("warning:", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 3) << p.err;
    EXPECT_NE(p.err.find("EndCommonActionTable returned -1"), std::string::npos) << p.err;
}

// A valid scene together with the advice it should draw from a check. The warning is a fragment to
// look for, with or without its line number.
struct Advice {
    const char* name;
    const char* text;
    const char* warning;  // "" when the scene deserves none
};

const Advice kAdvice[] = {
    {"never_composed", "InitializeQOR\ndisplay screen 8 8\n",
     ":2: warning: nothing ever composes the display"},
    {"auto_redraw", "InitializeQOR\nSetQORProp QORPROP_AUTO_REDRAW 1\ndisplay screen 8 8\n", ""},
    {"auto_redraw_off", "InitializeQOR\nSetQORProp QORPROP_AUTO_REDRAW 0\ndisplay screen 8 8\n",
     ":3: warning: nothing ever composes"},
    {"redraw_now_in_a_script",
     "InitializeQOR\ndisplay screen 8 8\naction r screen\n  ACTOP_CALL_METHOD FILMMETHOD_REDRAW_NOW 0\nend\n",
     ""},
    {"redraw_in_a_handler", "InitializeQOR\ndisplay screen 8 8\non QOREVENT_SCRIPT_END Redraw\n", ""},
    {"text_film_without_size", "film t FILMTYPE_WORD_TEXT\n", ":1: warning: the text Film 't' has no size"},
    {"text_film_with_size", "film t FILMTYPE_WORD_TEXT 0 0 0 64 16\n", ""},
    {"text_film_sized_later", "AddFilm t FILMTYPE_WORD_TEXT\nSetFilmProp t FILMPROP_SIZE 64 16\n", ""},
    {"ascii_text", "SetFilmProp 0 FILMPROP_TEXT \"F018Hello\"\n",
     ":1: warning: the text has ASCII 'o' where a character begins"},
    {"ascii_after_a_face_name", "SetFilmProp 0 FILMPROP_TEXT \"E05Arialあx\"\n", "has ASCII 'x'"},
    {"markup_and_full_width_text", "SetFilmProp 0 FILMPROP_TEXT \"C0030E04ＭＳDFF0000テストO\\nＯＫ\"\n", ""},
    {"wide_string", "SetFilmProp 0 FILMPROP_TEXT \"F018\" w\"Hello, world!\" \"O\"\n", ""},
};

void PrintTo(const Advice& a, std::ostream* os) { *os << a.name; }

class QorplayAdvice : public ::testing::TestWithParam<Advice> {};

// Advice must not change the outcome, so the status is 0 for both kinds of entry.
TEST_P(QorplayAdvice, WarnsWithoutStopping) {
    const std::string scene = WriteScene(GetParam().text);
    const Played p = Play(scene, {"--check"});
    EXPECT_EQ(p.status, 0) << p.err;
    // A scene without advice must leave the error stream completely empty, which also catches
    // warnings of a kind not listed here.
    if (*GetParam().warning == '\0') {
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.out.find("warning"), std::string::npos) << p.out;
    } else {
        EXPECT_NE(p.err.find(GetParam().warning), std::string::npos) << p.err;
        // The summary fixes the count at one, so a second, unexpected warning fails the test even
        // when the expected one is present.
        EXPECT_NE(p.out.find("no errors, 1 warning\n"), std::string::npos) << p.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Warnings, QorplayAdvice, ::testing::ValuesIn(kAdvice),
                         [](const auto& info) { return std::string(info.param.name); });

// Only strings marked w are widened: "F018" and "O" keep their ASCII bytes because they are
// markup. The three adjacent strings are joined into one argument, at index 2 after the film and
// the property. Text for the film is stored as Shift-JIS, while the string given to print stays in
// UTF-8.
TEST(QorplayScript, WideStringsTurnAsciiFullWidth) {
    const qorplay::ParseResult r = qorplay::ParseSceneText(
        "SetFilmProp 0 FILMPROP_TEXT \"F018\" w\"Hi, 42!\\n~\" \"O\"\nprint w\"a b\"\n", "x.qor", {});
    ASSERT_TRUE(r.ok()) << r.errors[0];
    // Ｈｉ，　４２！ and ～ in Shift-JIS, the line feed kept as it is.
    EXPECT_EQ(r.program.statements[0].args[2].bytes,
              "F018\x82\x67\x82\x89\x81\x43\x81\x40\x82\x53\x82\x51\x81\x49\n\x81\x60O");
    EXPECT_EQ(r.program.statements[1].args[0].bytes, "ａ　ｂ");
}

TEST(QorplayScript, ALongScriptKeepsEveryOperandAsWritten) {
    // Thousands of statements fill many blocks of the Program's storage;
    // what the first ones hold must stay as it was.
    std::string scene, expected;
    // Each line mixes a string, a number and an expression, all different from line to line, so an
    // operand overwritten by a later one shows up. For i = 2 the numbers printed are 2 and (2+1)*2
    // = 6.
    for (int i = 0; i < 3000; ++i) {
        const std::string word = "film_" + std::to_string(i);
        scene += "print \"" + word + std::string(40, '.') + "\" " + std::to_string(i) + " (" +
                 std::to_string(i) + "+1)*2\n";
        expected +=
            word + std::string(40, '.') + " " + std::to_string(i) + " " + std::to_string((i + 1) * 2) + "\n";
    }
    const Played p = Play(WriteScene(scene));
    EXPECT_EQ(p.status, 0) << p.err;
    // Compares the start of the output and ignores whatever the run prints after the script's own
    // lines.
    EXPECT_EQ(p.out.substr(0, expected.size()), expected);
}

// The script is valid, so the missing "ran" is due to --check and not to an error; both statements
// are still parsed and counted.
TEST(QorplayScript, CheckReadsWithoutRunning) {
    const Played p = Play(WriteScene("print \"ran\"\nInitializeQOR\n"), {"--check"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.find("ran"), std::string::npos);
    EXPECT_NE(p.out.find("2 statements, no errors"), std::string::npos) << p.out;
}

}  // namespace
}  // namespace qorplaytest
