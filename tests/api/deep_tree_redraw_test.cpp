// A tree may be as deep as the Film table is long: recomposing a display
// above a chain of thousands of nested Films must not exhaust the stack of
// the thread that drains, and the deepest Film still reaches the screen.
#include <gtest/gtest.h>
#include <pthread.h>

#include "engine_fixture.h"

namespace {

using qortest::SetInt;
using qortest::SetPair;

class DeepTreeRedraw : public qortest::EngineTest {
  protected:
    DeepTreeRedraw() { maxFilms = 4000; }
};

TEST_F(DeepTreeRedraw, AChainAsDeepAsTheTableIsComposedOnASmallStack) {
    const qortest::Display display = qortest::MakeDisplay(8, 8);
    int32_t parent = display.film;
    for (int32_t i = 1; i < maxFilms; ++i) {
        const int32_t film = AddFilm(i + 1 < maxFilms ? FILMTYPE_WORD_TRANSPARENT_GROUP : FILMTYPE_WORD_IMAGE);
        ASSERT_EQ(film, i);
        SetPair(film, FILMPROP_SIZE, 8, 8);
        SetPair(film, FILMPROP_IMAGE_SIZE, 8, 8);
        SetInt(film, FILMPROP_PARENT, parent);
        parent = film;
    }
    const int32_t red = QOR_RGB(255, 0, 0);
    CallFilmMethod(parent, FILMMETHOD_FILL_PIXELS, &red);
    CallFilmMethod(parent, FILMMETHOD_REFRESH, nullptr);

    // A 128 KiB stack holds a few thousand nested calls at most.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    static int32_t displayFilm;
    displayFilm = display.film;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void*) -> void* {
                      CallFilmMethod(displayFilm, FILMMETHOD_REDRAW_NOW, nullptr);
                      return nullptr;
                  },
                  nullptr),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    RunFrames(1);
    EXPECT_EQ(qortest::PixelAt(display.dc, 4, 4), (qortest::Bgr{0, 0, 255}));
    QorDeleteDc(display.dc);
}

}  // namespace
