// QorUtf8ToMarkup: UTF-8 with its codes in braces becomes the CP932 markup
// that text Films read, and the first fault is named with its place.
#include <gtest/gtest.h>

#include <string>

#include "qor/host.h"

namespace qortest {
namespace {

// One text that must convert: with flags 0, ASCII outside braces turns full width and codes go in
// braces; with QORTEXT_ASCII_AS_CODES, ASCII passes through unchanged, braces included.
struct Converted {
    const char* name;
    const char* utf8;
    int32_t flags;
    // Expected CP932 bytes; the size of this string is also the expected return value, which
    // leaves out the terminator.
    std::string markup;
};

// The two digits after E count the face name's bytes in hex, measured in CP932: the two kanji
// after E04 take six bytes in UTF-8 but four in the markup.
const Converted kConverted[] = {
    {"ascii_turns_full_width", "Hello", 0, "\x82\x67\x82\x85\x82\x8c\x82\x8c\x82\x8f"},
    {"space_and_punctuation", "a b!", 0, "\x82\x81\x81\x40\x82\x82\x81\x49"},
    {"braces_hold_codes", "{C0030F020}\xe3\x81\x82{O}", 0, "C0030F020\x82\xa0O"},
    {"line_feed_needs_no_braces", "a\nb", 0, "\x82\x81\n\x82\x82"},
    {"doubled_brace_is_a_brace", "{{}", 0, "\x81\x6f\x81\x70"},
    {"face_name_in_an_escape_keeps_its_letters", "{E09IPAGothic}", 0, "E09IPAGothic"},
    {"japanese_face_name_counted_in_cp932", "{E04\xe6\x98\x8e\xe6\x9c\x9d}", 0, "E04\x96\xbe\x92\xa9"},
    {"ruby_codes", "{U}\xe6\xbc\xa2{V}\xe3\x81\x8b\xe3\x82\x93{W}", 0,
     "U\x8a\xbf"
     "V\x82\xa9\x82\xf1W"},
    {"empty_escape", "{}", 0, ""},
    {"codes_as_written", "C0030\xe3\x81\x82O\n", QORTEXT_ASCII_AS_CODES, "C0030\x82\xa0O\n"},
    {"braces_mean_nothing_as_written", "{x}", QORTEXT_ASCII_AS_CODES, "{x}"},
    {"empty_text", "", 0, ""},
};

class Utf8ToMarkupConverts : public ::testing::TestWithParam<Converted> {};

TEST_P(Utf8ToMarkupConverts, GivesTheMarkup) {
    const Converted& c = GetParam();
    char out[64];
    // Starts with values no success reports, so the checks below prove that a successful call
    // overwrites the reason and the offset.
    QorTextError error{-5, -5, 5};
    ASSERT_EQ(QorUtf8ToMarkup(c.utf8, c.flags, out, sizeof out, &error),
              static_cast<int32_t>(c.markup.size()));
    EXPECT_EQ(std::string(out), c.markup);
    EXPECT_EQ(error.reason, QORTEXT_OK);
    EXPECT_EQ(error.offset, -1);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8ToMarkupConverts, ::testing::ValuesIn(kConverted),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    const char* utf8;
    int32_t flags;
    // The offset counts bytes of the UTF-8 input from 0 and points at the start of the faulty
    // sequence or at the brace that opens the bad escape: "a{C30}b" gives 1. The code point is set
    // only for QORTEXT_NO_CP932, and a bad argument has no place, hence -1.
    QorTextError error;
};

const Refused kRefused[] = {
    {"euro_sign_has_no_cp932_form", "ab\xe2\x82\xac", 0, {QORTEXT_NO_CP932, 2, 0x20AC}},
    {"emoji", "\xf0\x9f\x98\x80", 0, {QORTEXT_NO_CP932, 0, 0x1F600}},
    {"half_width_katakana_has_one_byte_only", "\xef\xbd\xb1", 0, {QORTEXT_NO_CP932, 0, 0xFF71}},
    {"half_width_katakana_as_written_too",
     "\xef\xbd\xb1",
     QORTEXT_ASCII_AS_CODES,
     {QORTEXT_NO_CP932, 0, 0xFF71}},
    {"a_tab_is_no_character", "a\tb", 0, {QORTEXT_NO_CP932, 1, 9}},
    {"bad_continuation_byte", "a\xc3(", 0, {QORTEXT_BAD_UTF8, 1, 0}},
    {"overlong_form", "\xc0\xaf", 0, {QORTEXT_BAD_UTF8, 0, 0}},
    {"surrogate", "\xed\xa0\x80", 0, {QORTEXT_BAD_UTF8, 0, 0}},
    {"cut_short", "\xe3\x81", 0, {QORTEXT_BAD_UTF8, 0, 0}},
    {"escape_not_closed", "ab{C0030", 0, {QORTEXT_BAD_ESCAPE, 2, 0}},
    {"operand_too_short", "a{C30}b", 0, {QORTEXT_BAD_ESCAPE, 1, 0}},
    {"operand_not_hex", "{C00z0}", 0, {QORTEXT_BAD_ESCAPE, 0, 0}},
    {"not_a_code", "{x}", 0, {QORTEXT_BAD_ESCAPE, 0, 0}},
    {"a_character_in_an_escape", "{\xe3\x81\x82}", 0, {QORTEXT_BAD_ESCAPE, 0, 0}},
    {"face_name_longer_than_the_escape", "{E09IPA}", 0, {QORTEXT_BAD_ESCAPE, 0, 0}},
    {"unknown_flag", "a", 2, {QORTEXT_BAD_ARGUMENT, -1, 0}},
};

class Utf8ToMarkupRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(Utf8ToMarkupRefuses, NamesTheFirstFault) {
    const Refused& c = GetParam();
    // Filled beforehand so that the empty string expected at the end shows that a refusal clears
    // the buffer, even when valid characters came before the fault.
    char out[16] = "untouched";
    QorTextError error{};
    EXPECT_EQ(QorUtf8ToMarkup(c.utf8, c.flags, out, sizeof out, &error), -1);
    EXPECT_EQ(error.reason, c.error.reason);
    EXPECT_EQ(error.offset, c.error.offset);
    EXPECT_EQ(error.codePoint, c.error.codePoint);
    EXPECT_STREQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8ToMarkupRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8ToMarkup, EveryPrintableAsciiCharacterHasAFullWidthForm) {
    std::string ascii;
    // A single opening brace would start an escape, so it is doubled; a closing brace outside an
    // escape stands for itself.
    for (char c = ' '; c < 0x7F; ++c) ascii += c == '{' ? "{{" : std::string(1, c);
    QorTextError error{};
    // Space to tilde is 95 characters of two bytes each, 190 in all. On failure the code point
    // names the character that was refused.
    EXPECT_EQ(QorUtf8ToMarkup(ascii.c_str(), 0, nullptr, 0, &error), 2 * 95) << error.codePoint;
}

TEST(Utf8ToMarkup, MeasuresAndCutsAsSnprintfDoes) {
    // A null buffer of size 0 only measures: five bytes of code plus two characters of two bytes
    // make 9.
    EXPECT_EQ(QorUtf8ToMarkup("{C0030}ab", 0, nullptr, 0, nullptr), 9);
    char out[8];
    EXPECT_EQ(QorUtf8ToMarkup("{C0030}ab", 0, out, sizeof out, nullptr), 9);
    // Eight bytes leave seven beside the terminator: the five of the code and one full-width
    // character. The return value is still the full 9.
    EXPECT_EQ(std::string(out), "C0030\x82\x81");
    // Size 1 has room for the terminator alone.
    EXPECT_EQ(QorUtf8ToMarkup("ab", 0, out, 1, nullptr), 4);
    EXPECT_STREQ(out, "");
}

TEST(Utf8ToMarkup, RefusesUnusableArguments) {
    char out[4];
    QorTextError error{};
    EXPECT_EQ(QorUtf8ToMarkup(nullptr, 0, out, sizeof out, &error), -1);
    EXPECT_EQ(error.reason, QORTEXT_BAD_ARGUMENT);
    // A null buffer is accepted only with size 0, as when measuring.
    EXPECT_EQ(QorUtf8ToMarkup("a", 0, nullptr, 4, &error), -1);
    EXPECT_EQ(QorUtf8ToMarkup("a", 0, out, -1, &error), -1);
    EXPECT_EQ(QorUtf8ToMarkup("a", 0, out, sizeof out, nullptr), 2);  // no error record wanted
}

}  // namespace
}  // namespace qortest
