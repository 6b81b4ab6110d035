// ACTOP_TYPE_TEXT: a text Film typed at its own pace, with its wait marks.
#include <string>
#include <vector>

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

// Typing that takes no time shows the whole text in one frame, however long:
// without a per-character wait, at time scale 0, or while finishing.
TEST_F(ActionTextTest, TypingWithoutTimeShowsALongTextInOneFrame) {
    const struct {
        const char* what;
        const char* wait;  // markup before the text
        int32_t timeScale;
        bool finish;
    } cases[] = {
        {"no wait", "", 1000, false},
        {"time scale 0", "C0032", 0, false},
        {"finishing", "C0032", 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, nullptr), 0);
        std::string markup = c.wait;
        for (int i = 0; i < 5000; ++i) markup += "\x82\xa0";
        ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, markup.c_str()), 0);
        const int32_t a = NewAction({ACTOP_TYPE_TEXT, ACTOP_END}, text);
        SetProp(a, ACTPROP_TIME_SCALE, c.timeScale);
        Call(a, ACTMETHOD_PLAY);
        if (c.finish) Call(a, ACTMETHOD_FINISH);
        Progress(1);
        EXPECT_EQ(Shown(), 5000);
        EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_TEXT_DONE, text, a}, {QOREVENT_SCRIPT_END, a, 0}}));
        ASSERT_EQ(RemoveAction(a), 0);
    }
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

// The pause codes: a scaled pause, none, and all ones, which stops like a wait
// mark; without any pause the whole text shows in one progress.
TEST_F(ActionTextTest, PauseCodesPauseOrStopTheTyping) {
    const std::string a = "\x82\xa0", i = "\x82\xa2", u = "\x82\xa4";
    struct Frame {
        int32_t ms;
        int32_t shown;
        bool stopped;  // at a wait mark, resumed before the next frame
        bool done;
    };
    const struct {
        std::string text;
        int32_t timeScale;
        std::vector<Frame> frames;
    } cases[] = {
        {a + "B000001F4" + i, 1000, {{1, 1, false, false}, {499, 1, false, false}, {1, 2, false, true}}},
        {a + "B000001F4" + i, 2000, {{1, 1, false, false}, {999, 1, false, false}, {1, 2, false, true}}},
        {a + "B00000000" + i, 1000, {{1, 2, false, true}}},
        {a + "BFFFFFFFF" + i, 1000, {{1, 1, true, false}, {1, 2, false, true}}},
        {a + i + u, 1000, {{1, 3, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.timeScale));
        ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, nullptr), 0);
        ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, c.text.c_str()), 0);
        const int32_t act = NewAction({ACTOP_TYPE_TEXT, ACTOP_END}, text);
        SetProp(act, ACTPROP_TIME_SCALE, c.timeScale);
        Call(act, ACTMETHOD_PLAY);
        for (const Frame& f : c.frames) {
            Progress(f.ms);
            EXPECT_EQ(Shown(), f.shown) << "after " << f.ms;
            std::vector<Event> expected;
            if (f.stopped) expected = {{QOREVENT_TEXT_STOPPED, text, act}};
            if (f.done) expected = {{QOREVENT_TEXT_DONE, text, act}, {QOREVENT_SCRIPT_END, act, 0}};
            EXPECT_EQ(Events(), expected) << "after " << f.ms;
            if (f.stopped) {
                EXPECT_EQ(Prop(act, ACTPROP_STATE), ACTSTATE_STOPPED);
                Call(act, ACTMETHOD_RESUME);
            }
        }
        ASSERT_EQ(RemoveAction(act), 0);
    }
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
