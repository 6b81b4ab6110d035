// A Film that shows another Film's planes through its source links, and the
// removal of that other Film. Meant to run under AddressSanitizer too: after
// the removal nothing may read the freed planes.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::EngineTest;
using qortest::SetInt;
using qortest::SetPair;

class SourceLinkTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        display = qortest::MakeDisplay(16, 16);
        ASSERT_GE(display.film, 0);
    }
    void TearDown() override {
        EngineTest::TearDown();
        QorDeleteDc(display.dc);
    }

    // An 8 x 8 alpha image filled with one opaque colour.
    static int32_t Picture(int32_t colour) {
        const int32_t film = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
        SetPair(film, FILMPROP_SIZE, 8, 8);
        SetPair(film, FILMPROP_IMAGE_SIZE, 8, 8);
        const int32_t opaque = 255;
        CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &colour);
        CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque);
        return film;
    }

    Bgr Shown(int32_t film) {
        CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
        CallFilmMethod(display.film, FILMMETHOD_REDRAW_NOW, nullptr);
        RunFrames(1);
        return qortest::PixelAt(display.dc, 2, 2);
    }

    qortest::Display display;
};

constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};

TEST_F(SourceLinkTest, RemovingTheLinkedFilmSendsTheLinksBackToTheOwnPlanes) {
    const int32_t shown = Picture(QOR_RGB(0, 255, 0));
    SetInt(shown, FILMPROP_PARENT, display.film);
    const int32_t source = Picture(QOR_RGB(255, 0, 0));
    // Two more Films link the same source: one its picture, one only its mask.
    const int32_t other = Picture(QOR_RGB(0, 0, 255));
    const int32_t maskOnly = AddFilm(FILMTYPE_WORD_IMAGE);
    SetPair(source, FILMPROP_MASK_SIZE, 8, 8);
    for (int32_t film : {shown, other}) ASSERT_EQ(SetInt(film, FILMPROP_SOURCE_IMAGE, source), 0);
    for (int32_t film : {shown, maskOnly}) ASSERT_EQ(SetInt(film, FILMPROP_SOURCE_MASK, source), 0);
    ASSERT_EQ(Shown(shown), kRed);  // composed through the link

    ASSERT_EQ(RemoveFilm(source), 0);
    EXPECT_EQ(Shown(shown), kGreen);  // its own picture again, nothing read from the freed one
    SetInt(other, FILMPROP_PARENT, display.film);
    EXPECT_EQ(Shown(other), (Bgr{255, 0, 0}));

    // The freed slot is taken by a new Film: the old links must not find it either.
    const int32_t successor = Picture(QOR_RGB(255, 255, 255));
    ASSERT_EQ(successor, source);
    EXPECT_EQ(Shown(other), (Bgr{255, 0, 0}));
}

TEST_F(SourceLinkTest, LinksToFilmsThatStayAreKept) {
    const int32_t shown = Picture(QOR_RGB(0, 255, 0));
    SetInt(shown, FILMPROP_PARENT, display.film);
    const int32_t source = Picture(QOR_RGB(255, 0, 0));
    const int32_t unrelated = Picture(QOR_RGB(0, 0, 255));
    ASSERT_EQ(SetInt(shown, FILMPROP_SOURCE_IMAGE, source), 0);
    ASSERT_EQ(RemoveFilm(unrelated), 0);
    EXPECT_EQ(Shown(shown), kRed);
    // Links run both ways: the Film that linked first going away sends the other one home.
    ASSERT_EQ(SetInt(source, FILMPROP_SOURCE_IMAGE, shown), 0);
    ASSERT_EQ(RemoveFilm(shown), 0);
    SetInt(source, FILMPROP_PARENT, display.film);
    EXPECT_EQ(Shown(source), kRed);
}

}  // namespace
