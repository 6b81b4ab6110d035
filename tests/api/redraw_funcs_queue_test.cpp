// An effect install takes the RedrawFuncs table as it is when queued: a host's
// own table may be rewritten while the worker is about to apply the install.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

int attachedFirst = 0;
int attachedSecond = 0;
int32_t AttachFirst(Film*) { return ++attachedFirst, 0; }
int32_t AttachSecond(Film*) { return ++attachedSecond, 0; }
void Detach(Film*) {}
int32_t Draw(Film*) { return 0; }

class RedrawFuncsQueue : public qortest::EngineTest {};

TEST_F(RedrawFuncsQueue, TheTableIsReadWhenTheInstallIsQueued) {
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE), one = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), 0);
    RedrawFuncs table{AttachFirst, Detach, Draw};
    const intptr_t address = reinterpret_cast<intptr_t>(&table);
    ASSERT_EQ(SetFilmProp(film, FILMPROP_REDRAW_FUNCS, &address), 0);
    table.attach = AttachSecond;  // rewritten before any drain applied the install
    ASSERT_EQ(ExeQueue(), 0);
    EXPECT_EQ(attachedFirst, 1);
    EXPECT_EQ(attachedSecond, 0);
}

}  // namespace
