// Installing and removing a transition through FILMPROP_REDRAW_FUNCS with a
// RedrawFuncs set of the test's own, whose entries count their calls.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;
using qortest::SetInt;
using qortest::SetPair;

struct Calls {
    int attach = 0, detach = 0, draw = 0;
    int32_t attachResult = 0;
    Film* film = nullptr;
};
Calls calls;

int32_t CountAttach(Film* film) {
    ++calls.attach;
    calls.film = film;
    return calls.attachResult;
}
void CountDetach(Film* film) {
    ++calls.detach;
    EXPECT_EQ(film, calls.film);
}
int32_t CountDraw(Film* film) {
    ++calls.draw;
    EXPECT_EQ(film, calls.film);
    return 0;
}

RedrawFuncs counting{CountAttach, CountDetach, CountDraw};
RedrawFuncs withoutDetach{CountAttach, nullptr, CountDraw};

int32_t Install(int32_t film, const RedrawFuncs* funcs) {
    const intptr_t address = reinterpret_cast<intptr_t>(funcs);
    return SetFilmProp(film, FILMPROP_REDRAW_FUNCS, &address);
}

// A display with one child; redrawing the display now runs whatever its
// drawFunc is once the child has changed.
class TransitionTest : public EngineTest {
  protected:
    qortest::Display display;
    int32_t child = -1;

    void SetUp() override {
        EngineTest::SetUp();
        calls = {};
        display = qortest::MakeDisplay(64, 32);
        child = AddFilm(FILMTYPE_WORD_IMAGE);
        SetInt(child, FILMPROP_PARENT, display.film);
        SetPair(child, FILMPROP_SIZE, 64, 32);
        SetPair(child, FILMPROP_IMAGE_SIZE, 64, 32);
    }
    void TearDown() override {
        EngineTest::TearDown();
        QorDeleteDc(display.dc);
    }
    void RedrawAfterAChange() {
        CallFilmMethod(child, FILMMETHOD_REFRESH, nullptr);
        CallFilmMethod(display.film, FILMMETHOD_REDRAW_NOW, nullptr);
    }
};

TEST_F(TransitionTest, InstallReplacesTheRedrawUntilRemoval) {
    ASSERT_EQ(Install(display.film, &counting), 0);
    EXPECT_EQ(calls.attach, 1);
    EXPECT_NE(calls.film, nullptr);
    RedrawAfterAChange();
    EXPECT_EQ(calls.draw, 1);

    // A second set while one is installed changes nothing.
    ASSERT_EQ(Install(display.film, &withoutDetach), 0);
    EXPECT_EQ(calls.attach, 1);

    // Removal with a null value pointer calls the installed detach once.
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    EXPECT_EQ(calls.detach, 1);
    RedrawAfterAChange();
    EXPECT_EQ(calls.draw, 1) << "the normal redraw is back";

    // Removing again, with a zero address, has no detach left to call.
    const intptr_t zero = 0;
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, &zero), 0);
    EXPECT_EQ(calls.detach, 1);

    // The effect can be installed afresh.
    ASSERT_EQ(Install(display.film, &counting), 0);
    EXPECT_EQ(calls.attach, 2);
}

TEST_F(TransitionTest, RefusedAttachInstallsNothing) {
    calls.attachResult = -1;
    const int32_t before = QorLastError();
    ASSERT_EQ(Install(display.film, &counting), 0);  // queued; the write itself failed
    EXPECT_EQ(calls.attach, 1);
    EXPECT_EQ(QorLastError(), before) << "a refusing effect stores no code";
    RedrawAfterAChange();
    EXPECT_EQ(calls.draw, 0);
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    EXPECT_EQ(calls.detach, 0);

    // Accepted on the next try.
    calls.attachResult = 0;
    ASSERT_EQ(Install(display.film, &counting), 0);
    RedrawAfterAChange();
    EXPECT_EQ(calls.draw, 1);
}

TEST_F(TransitionTest, SetWithoutDetachIsRemovedQuietly) {
    ASSERT_EQ(Install(display.film, &withoutDetach), 0);
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    EXPECT_EQ(calls.detach, 0);
    RedrawAfterAChange();
    EXPECT_EQ(calls.draw, 0);
}

TEST_F(TransitionTest, SetWithoutAttachOrDrawIsRefused) {
    const RedrawFuncs broken[] = {{nullptr, CountDetach, CountDraw}, {CountAttach, CountDetach, nullptr}};
    for (const RedrawFuncs& funcs : broken) {
        ASSERT_EQ(Install(display.film, &funcs), 0);
        EXPECT_EQ(QorLastError(), QORERR_PARAM);
        RedrawAfterAChange();  // would call a null drawFunc if installed
    }
    EXPECT_EQ(calls.attach, 0);
    EXPECT_EQ(calls.draw, 0);
}

TEST_F(TransitionTest, RemovingAFilmDetachesItsEffect) {
    ASSERT_EQ(Install(child, &counting), 0);
    ASSERT_EQ(RemoveFilm(child), 0);
    EXPECT_EQ(calls.detach, 1);
}

// Freezing and thawing as the host sees it: whether a red fill of the child
// reaches the display's device context.
class FreezeTest : public TransitionTest {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        // Settle the marks of the set-up and present the black start.
        CallFilmMethod(display.film, FILMMETHOD_REDRAW_NOW, nullptr);
        RunFrames(1);
        const int32_t red = QOR_RGB(255, 0, 0);
        CallFilmMethod(child, FILMMETHOD_FILL_PIXELS, &red);
    }
    qortest::Bgr Shown() {
        RedrawAfterAChange();
        RunFrames(1);
        return qortest::PixelAt(display.dc, 5, 5);
    }
    static constexpr qortest::Bgr kBlack{0, 0, 0}, kRed{0, 0, 255};
};

TEST_F(FreezeTest, ThawKeepsTheFrozenPictureUntilATransitionRemoval) {
    SetInt(display.film, FILMPROP_UPDATES, 0);
    EXPECT_EQ(Shown(), kBlack);
    SetInt(display.film, FILMPROP_UPDATES, 1);
    EXPECT_EQ(Shown(), kBlack);
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    EXPECT_EQ(Shown(), kRed);
}

TEST_F(FreezeTest, RemovalEndsTheSkipButUpdatesStayOff) {
    SetInt(display.film, FILMPROP_UPDATES, 0);
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    EXPECT_EQ(Shown(), kBlack) << "marks still stop at the frozen display";
    SetInt(display.film, FILMPROP_UPDATES, 1);
    EXPECT_EQ(Shown(), kRed);
}

}  // namespace
