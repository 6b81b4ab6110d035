// ACTOP_TYPE_TEXT: a text Film typed at its own pace, with its wait marks.
#include <string>

#include "action_host.h"

namespace qortest {
namespace {

// C0032, こんにちは, O, a line feed, DFF0000, さようなら: 10 display units,
// one every 50 ms, a wait mark after the fifth.
const std::string kGreeting =
    "C0032"
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd"
    "O\n"
    "DFF0000"
    "\x82\xb3\x82\xe6\x82\xa4\x82\xc8\x82\xe7";

class ActionTextTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        text = AddFilm(FILMTYPE_WORD_TEXT);
        ASSERT_GE(text, 0);
        SetPair(text, FILMPROP_SIZE, 320, 64);
        SetPair(text, FILMPROP_IMAGE_SIZE, 320, 64);
    }
    int32_t Shown() { return GetInt(text, FILMPROP_TEXT_COUNT); }
    int32_t text = -1;
};

TEST_F(ActionTextTest, StopsAtTheWaitMarkAndFinishesAfterResume) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, kGreeting.c_str()), 0);
    ASSERT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 10);
    const int32_t a = NewAction({ACTOP_TYPE_TEXT, ACTOP_END}, text);
    Call(a, ACTMETHOD_PLAY);

    Progress(1);
    EXPECT_EQ(Shown(), 1);
    Progress(248);  // the fifth character's pause runs to 250 ms
    EXPECT_EQ(Shown(), 5);
    EXPECT_TRUE(Events().empty());
    Progress(2);  // the pause ends with 1 ms left: the wait mark
    EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_TEXT_STOPPED, text, a}}));
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    Progress(1000);
    EXPECT_EQ(Shown(), 5);

    Call(a, ACTMETHOD_RESUME);
    Progress(249);
    EXPECT_EQ(Shown(), 10);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COLOR), 0x0000FF);
    EXPECT_TRUE(Events().empty());
    Progress(2);
    EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_TEXT_DONE, text, a}, {QOREVENT_SCRIPT_END, a, 0}}));
}

TEST_F(ActionTextTest, TimeScaleAndFinishShortenThePauses) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, kGreeting.c_str()), 0);
    const int32_t a = NewAction({ACTOP_TYPE_TEXT, ACTOP_END}, text);
    SetProp(a, ACTPROP_TIME_SCALE, 500);
    Call(a, ACTMETHOD_PLAY);
    Progress(101);  // 25 ms a character
    EXPECT_EQ(Shown(), 5);
    Call(a, ACTMETHOD_FINISH);
    Progress(1);  // the last pause ends at once; the wait mark still stops
    EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_TEXT_STOPPED, text, a}}));
}

TEST_F(ActionTextTest, NothingLeftToTypeFinishesAtOnce) {
    const int32_t image = AddFilm(FILMTYPE_WORD_IMAGE);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, "\x82\xb1"), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 1), 0);
    const int32_t empty = AddFilm(FILMTYPE_WORD_TEXT);
    // A lone lead byte: the markup ends inside the character.
    const int32_t cut = AddFilm(FILMTYPE_WORD_TEXT);
    ASSERT_EQ(SetFilmProp(cut, FILMPROP_TEXT, "\x82"), 0);
    for (int32_t film : {text, image, empty, cut}) {
        SCOPED_TRACE(film);
        const int32_t a = NewAction({ACTOP_TYPE_TEXT, ACTOP_END}, film);
        Call(a, ACTMETHOD_PLAY);
        Progress(1);
        EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_TEXT_DONE, film, a}, {QOREVENT_SCRIPT_END, a, 0}}));
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

}  // namespace
}  // namespace qortest
