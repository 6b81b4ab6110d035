// Film creation and removal as a host sees them: ids, a full table, display
// rows, removal of what is not there, and the tree that a removal leaves.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;
using qortest::GetInt;
using qortest::SetInt;

class SmallTable : public EngineTest {
  protected:
    SmallTable() {
        maxFilms = 3;
        maxDisplays = 1;
    }
    static bool Live(int32_t film) {
        int32_t parent = 0;
        return GetFilmProp(film, FILMPROP_PARENT, &parent) == 0;
    }
};

TEST_F(SmallTable, AFullTableRefusesAndFreedIdsAreReusedLowestFirst) {
    for (int32_t id = 0; id < 3; ++id) EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), id);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), -1);
    EXPECT_EQ(QorLastError(), QORERR_FILM_RANGE);
    ASSERT_EQ(RemoveFilm(2), 0);
    ASSERT_EQ(RemoveFilm(1), 0);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 1);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 2);
}

TEST_F(SmallTable, ADisplayWithoutAFreeRowLeavesNoTraceAndNoCode) {
    ASSERT_EQ(AddFilm(FILMTYPE_WORD_DISPLAY), 0);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_DISPLAY), -1);
    EXPECT_EQ(QorLastError(), QORERR_NONE);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 1);  // neither slot 1 nor the count was kept
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 2);
    ASSERT_EQ(RemoveFilm(0), 0);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_DISPLAY), 0);  // the row was given back
}

TEST_F(SmallTable, RemovingWhatIsNotThereIsQueuedAndFailsWithTheLookupsCode) {
    ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 0);
    struct Case {
        int32_t (*remove)(int32_t);
        int32_t film;
        int32_t code;
    };
    // Each case stores a code other than the one before it. Removing a subtree
    // reports every missing Film as invalid, also one out of range.
    for (const Case& c :
         {Case{RemoveFilm, 1, QORERR_FILM_INVALID}, Case{RemoveFilm, 3, QORERR_FILM_RANGE},
          Case{RemoveFilmChildren, 1, QORERR_FILM_INVALID}, Case{RemoveFilm, -1, QORERR_FILM_RANGE},
          Case{RemoveFilmChildren, 3, QORERR_FILM_INVALID}}) {
        EXPECT_EQ(c.remove(c.film), 0);
        EXPECT_EQ(QorLastError(), c.code) << c.film;
    }
    EXPECT_TRUE(Live(0));
}

TEST_F(SmallTable, RemoveFilmOrphansTheChildrenAndRemoveFilmChildrenTakesThem) {
    const int32_t b = AddFilm(FILMTYPE_WORD_IMAGE), c = AddFilm(FILMTYPE_WORD_IMAGE),
                  d = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(c, FILMPROP_PARENT, b);
    SetInt(d, FILMPROP_PARENT, b);
    ASSERT_EQ(RemoveFilm(b), 0);
    EXPECT_EQ(GetInt(c, FILMPROP_PARENT), -1);
    EXPECT_EQ(GetInt(d, FILMPROP_PARENT), -1);

    ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), b);
    SetInt(c, FILMPROP_PARENT, b);
    SetInt(d, FILMPROP_PARENT, c);
    ASSERT_EQ(RemoveFilmChildren(b), 0);
    for (int32_t id : {b, c, d}) EXPECT_FALSE(Live(id)) << id;

    for (int32_t id = 0; id < 3; ++id) EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), id);
    ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), -1);  // stores a code other than the one expected next
    ASSERT_EQ(RemoveFilm(1), 0);
    ASSERT_EQ(RemoveFilmChildren(-1), 0);            // every Film, in a tree or not
    EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID);  // the empty slot was looked at too
    for (int32_t id = 0; id < 3; ++id) EXPECT_FALSE(Live(id)) << id;
}

TEST(FilmExports, RefuseWhileTheEngineIsStopped) {
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), -1);
    EXPECT_EQ(RemoveFilm(0), -1);
    EXPECT_EQ(RemoveFilmChildren(-1), -1);
}

}  // namespace
