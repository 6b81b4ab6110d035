// Automatic line wrapping with the Japanese line-breaking rules, switched on
// by a host for one text Film.
#include <string>
#include <vector>

#include "action_host.h"
#include "markup_text.h"
#include "qor/ext.h"

namespace qortest {
namespace {

// Puts text into narrow Films, reads back where each character landed and compares the lines with
// the expected ones. A case writes its layout once with '|' between lines; without the bars it
// gives the characters to look for and, unless the case has its own text, the input. Lines raises
// the shown count one unit at a time and turns the pen's y into a line number, which needs rows
// one cell apart. Other tests read the pen directly or compare typing traces.
constexpr int32_t kCell = 24;

// The UTF-8 characters of s, one string each.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: あ starts with 0xE3, below 0xF0, so three bytes are
        // taken. The cast matters where char is signed, as 0xE3 would be negative there and pass
        // for one byte. The input must be valid UTF-8.
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string Without(std::string s, char c) {
    std::erase(s, c);
    return s;
}

class TextWrapTest : public ActionTest {
  protected:
    // A text Film five cells wide.
    int32_t NewText(int32_t mode, int32_t width = 5 * kCell) {
        const int32_t film = AddFilm(FILMTYPE_WORD_TEXT);
        EXPECT_GE(film, 0);
        SetPair(film, FILMPROP_SIZE, width, 8 * kCell);
        SetPair(film, FILMPROP_IMAGE_SIZE, width, 8 * kCell);
        // The 0 says only that the value was queued; a refused mode gives 0 as well.
        EXPECT_EQ(SetInt(film, FILMPROP_TEXT_WRAP, mode), 0);
        return film;
    }
    // The text as it lies: its characters with '|' where a line begins,
    // read from the pen after each display unit.
    std::string Lines(int32_t film, const std::string& characters) {
        const std::vector<std::string> chars = Characters(characters);
        // Markup codes and line feeds are no display units, so the total has to match the bare
        // characters.
        EXPECT_EQ(GetInt(film, FILMPROP_TEXT_TOTAL), static_cast<int32_t>(chars.size()));
        std::string out;
        int32_t line = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            SetInt(film, FILMPROP_TEXT_COUNT, static_cast<int32_t>(i) + 1);
            const int32_t y = GetInt(film, FILMPROP_TEXT_Y);
            // A wrap shows with the first unit of the new line: after a fifth full cell y is still
            // 0, after the sixth it is 24, and 24 / 24 = 1 differs from 0. A jump over two lines
            // would still give one bar.
            if (y / kCell != line) out += '|';
            line = y / kCell;
            out += chars[i];
        }
        return out;
    }
};

struct WrapCase {
    const char* name;
    int32_t mode;
    const char* lines;           // as the Film should lay it out, '|' between lines
    const char* text = nullptr;  // when not the lines joined
};

// The edge lies at 5 * 24 = 120. A full stop that would come sixth may not begin a line, so お goes
// down with it. An advance of 48, from G030 in hexadecimal, lets two characters end at 96 while a
// third would reach 144.
const WrapCase kWrapCases[] = {
    {"breaks_before_the_character_that_crosses", QORWRAP_ON, "あいうえお|かきく"},
    {"full_stop_takes_the_character_before_along", QORWRAP_ON, "あいうえ|お。かき"},
    {"comma_likewise", QORWRAP_ON, "あいうえ|お、かき"},
    {"full_stop_hangs_when_allowed", QORWRAP_HANGING, "あいうえお。|かき"},
    {"only_the_last_may_hang", QORWRAP_HANGING, "あいうえ|お。」か"},
    {"closing_bracket", QORWRAP_ON, "あいうえ|お」かき"},
    {"small_kana", QORWRAP_ON, "あいうえ|きょう"},
    {"small_katakana", QORWRAP_ON, "あいうえ|シャツ"},
    {"prolonged_sound_mark", QORWRAP_ON, "あいうえ|ケーキ"},
    {"iteration_mark", QORWRAP_ON, "あいうえ|人々"},
    {"question_mark", QORWRAP_ON, "あいうえ|お？"},
    {"middle_dot", QORWRAP_ON, "あいうえ|お・か"},
    {"opening_bracket_goes_with_what_follows", QORWRAP_ON, "あいうえ|「お」"},
    {"a_chain_of_rules_moves_together", QORWRAP_ON, "あいう|え」。かき"},
    {"a_word_moves_whole", QORWRAP_ON, "A |Hello"},
    {"a_word_longer_than_a_line_breaks_where_it_crosses", QORWRAP_ON, "Abcde|fgh"},
    {"a_space_may_pass_the_edge", QORWRAP_ON, "あいうえお　|かき"},
    {"a_line_feed_starts_a_line", QORWRAP_ON, "あいう|えおかきく|けこ", "あいう\nえおかきくけこ"},
    {"codes_keep_their_place", QORWRAP_ON, "あいうえお|かき", "あい{DFF0000}うえ{C0010}お{O}かき"},
    {"a_wider_advance_breaks_sooner", QORWRAP_ON, "あい|うえ", "{G030}あいうえ"},
    {"off_never_breaks", QORWRAP_NONE, "あいうえおかきく"},
};

// Only the parameter interface is added, because the fixture already derives from testing::Test
// and TestWithParam would bring in a second one.
class TextWrapCases : public TextWrapTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextWrapCases, LaysOutByTheRules) {
    const WrapCase& c = GetParam();
    const int32_t film = NewText(c.mode);
    // The stripped string is a temporary that lives to the end of this statement, so its pointer
    // stays valid while Markup reads it.
    const std::string text = Markup(c.text ? c.text : Without(c.lines, '|').c_str());
    ASSERT_EQ(SetFilmProp(film, FILMPROP_TEXT, text.c_str()), 0);
    EXPECT_EQ(Lines(film, Without(c.lines, '|')), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Rules, TextWrapCases, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextWrapTest, AWrapWidthOverridesTheFilmsWidth) {
    const int32_t film = NewText(QORWRAP_ON);
    ASSERT_EQ(SetInt(film, FILMPROP_TEXT_WRAP_WIDTH, 3 * kCell), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_WRAP_WIDTH), 3 * kCell);
    ASSERT_EQ(SetFilmProp(film, FILMPROP_TEXT, Markup("あいうえお").c_str()), 0);
    EXPECT_EQ(Lines(film, "あいうえお"), "あいう|えお");
}

TEST_F(TextWrapTest, AWrappedLineAdvancesAsALineFeedDoes) {
    const int32_t film = NewText(QORWRAP_ON);
    ASSERT_EQ(SetFilmProp(film, FILMPROP_TEXT, Markup("{H028I0008}あいうえおか").c_str()), 0);
    // From x 8 only four fit; the fifth starts the next line at x 0.
    SetInt(film, FILMPROP_TEXT_COUNT, 4);
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_Y), 0);
    SetInt(film, FILMPROP_TEXT_COUNT, 6);
    // Two units on the second line end at 48; had the start at x 8 carried over, this would be 56.
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_X), 2 * kCell);
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_Y), 40);
}

// Typing order, counts and notifications of a wrapped text are those of the
// same text unwrapped.
TEST_F(TextWrapTest, TypingIsTheSameWrappedOrNot) {
    const std::string text = Markup("{C0020}あいう「えお」、{P0000002A}かきくけこ{O}さしすせそ。");
    auto type = [&](int32_t mode) {
        // Two cells make the wrapped runs break often, and a new Film and Action for each mode
        // keep the traces independent.
        const int32_t film = NewText(mode, 2 * kCell);
        EXPECT_EQ(SetFilmProp(film, FILMPROP_TEXT, text.c_str()), 0);
        const int32_t a = NewAction({ACTOP_TYPE_TEXT, ACTOP_END}, film);
        Call(a, ACTMETHOD_PLAY);
        std::vector<int32_t> trace{GetInt(film, FILMPROP_TEXT_TOTAL)};
        for (int step = 0; step < 40; ++step) {
            if (step == 20) Call(a, ACTMETHOD_RESUME);
            Progress(17);
            trace.push_back(GetInt(film, FILMPROP_TEXT_COUNT));
            // The -1 sets an event apart from the typed counts around it, so a shifted or extra
            // notification makes the traces differ.
            for (const Event& e : Events()) trace.insert(trace.end(), {-1, e.code, e.value});
        }
        RemoveAction(a);
        RemoveFilm(film);
        return trace;
    };
    const std::vector<int32_t> plain = type(QORWRAP_NONE);
    EXPECT_EQ(type(QORWRAP_ON), plain);
    EXPECT_EQ(type(QORWRAP_HANGING), plain);
}

TEST_F(TextWrapTest, LayoutPropertiesRefuseValuesOutOfRange) {
    const int32_t film = NewText(QORWRAP_ON);
    // The last field is the value held before the bad write: the mode from NewText, or the
    // property's default.
    const struct {
        int32_t prop, value, kept;
    } kBad[] = {
        {FILMPROP_TEXT_WRAP, 3, QORWRAP_ON}, {FILMPROP_TEXT_WRAP, -1, QORWRAP_ON},
        {FILMPROP_TEXT_WRAP_WIDTH, -1, 0},   {FILMPROP_TEXT_RUBY, 2, 0},
        {FILMPROP_TEXT_RUBY_HEIGHT, 0, 12},  {FILMPROP_TEXT_RUBY_HEIGHT, 1025, 12},
    };
    for (const auto& bad : kBad) {
        EXPECT_EQ(SetInt(film, bad.prop, bad.value), 0);  // queued; the handler refuses
        EXPECT_EQ(QorLastError(), QORERR_PARAM) << std::hex << bad.prop;
        EXPECT_EQ(GetInt(film, bad.prop), bad.kept);
    }
}

}  // namespace
}  // namespace qortest
