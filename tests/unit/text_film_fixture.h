#pragma once
// A running engine on the manual clock with a notification window, and a
// text Film inside a parent, for the unit tests that drive the text
// internals directly. The worker only moves with the clock, so the test
// thread is the only one touching the Films.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "film/film.h"
#include "qor/host.h"
#include "qor/qor.h"
#include "text/markup.h"
#include "text/text_state.h"

namespace qortest {

constexpr uint32_t kTextMessage = 0x8123;

// Shift-JIS of a few characters used throughout.
inline const std::string kA = "\x82\xa0";      // hiragana a, cached
inline const std::string kI = "\x82\xa2";      // hiragana i, cached
inline const std::string kSun = "\x93\xfa";    // kanji sun, not cached
inline const std::string kSpace = "\x81\x40";  // full-width space: no pixels

class TextFilmTest : public ::testing::Test {
  protected:
    // One engine for the whole suite: starting one takes a tenth of a second.
    static void SetUpTestSuite() {
        ASSERT_EQ(QorUseManualClock(1), 0);
        window = QorCreateWindow();
        intptr_t windowValue = window;
        int32_t message = static_cast<int32_t>(kTextMessage);
        ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &windowValue), 0);
        ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message), 0);
        ASSERT_EQ(InitializeQOR(), 0);
    }
    static void TearDownTestSuite() {
        TerminateQOR();
        intptr_t none = 0;
        SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
        QorDestroyWindow(window);
        QorUseManualClock(0);
    }
    void SetUp() override {
        parentId = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
        filmId = AddFilm(FILMTYPE_WORD_TEXT);
        ASSERT_GE(filmId, 0);
        Place(parentId, 0, 0, 400, 200);
        Place(filmId, 10, 20, kWidth, kHeight);
        ASSERT_EQ(SetFilmProp(filmId, FILMPROP_PARENT, &parentId), 0);
        film = qor::FindFilm(filmId);
        parent = qor::FindFilm(parentId);
        ASSERT_NE(film, nullptr);
        TakeMessages();
    }
    // Every Film of the test goes; the engine stays for the next one.
    void TearDown() override {
        int32_t none = -1;
        SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &none);
        for (int32_t id = 0; id < 100; ++id) RemoveFilm(id);
    }

    static void Place(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        int32_t position[2] = {x, y}, size[2] = {w, h};
        SetFilmProp(id, FILMPROP_POSITION, position);
        SetFilmProp(id, FILMPROP_SIZE, size);
        SetFilmProp(id, FILMPROP_IMAGE_SIZE, size);
    }

    // Replaces the Film's text by `s` in a buffer that ends right after its
    // terminator, so a read beyond the text is a read beyond the allocation.
    void SetExactText(const std::string& s) {
        qor::TextState& t = film->text;
        qor::ClearText(t);
        std::free(t.buffer);
        t.buffer = static_cast<char*>(std::malloc(s.size() + 1));
        std::memcpy(t.buffer, s.c_str(), s.size() + 1);
        t.capacity = static_cast<int32_t>(s.size() + 1);
        t.length = static_cast<int32_t>(s.size());
        t.totalCount = qor::CountDisplayUnits(t.buffer);
    }

    // Steps until the text is read; false when it does not end in time.
    bool RunToEnd(int32_t limit = 10000) {
        for (int32_t i = 0; i < limit; ++i) {
            if (qor::TextAtEnd(film->text)) return true;
            qor::StepMarkup(*film);
        }
        return qor::TextAtEnd(film->text);
    }

    static std::vector<QorMessage> TakeMessages() {
        std::vector<QorMessage> out;
        for (QorMessage m; QorTakeMessage(window, &m) == 1;) out.push_back(m);
        return out;
    }

    uint8_t AlphaAt(int32_t x, int32_t y) const {
        const PixelBuffer& a = film->image.alpha;
        return a.bits[static_cast<size_t>(y) * a.stride + x];
    }
    // A pixel as a COLORREF (red in the low byte).
    uint32_t PixelAt(int32_t x, int32_t y) const {
        const PixelBuffer& p = film->image.pixels;
        const uint8_t* px = p.bits + static_cast<size_t>(y) * p.stride + x * 3;
        return static_cast<uint32_t>(px[0] << 16 | px[1] << 8 | px[2]);
    }
    // Opaque-ish alpha pixels inside the cell whose top-left corner is (x, y).
    int32_t CoverageInCell(int32_t x, int32_t y, int32_t side = 24) const {
        int32_t n = 0;
        for (int32_t r = y; r < y + side && r < kHeight; ++r)
            for (int32_t c = x; c < x + side && c < kWidth; ++c) n += AlphaAt(c, r) > 0;
        return n;
    }

    static constexpr int32_t kWidth = 240;
    static constexpr int32_t kHeight = 80;
    static inline QorHandle window = 0;
    int32_t parentId = -1;
    int32_t filmId = -1;
    Film* film = nullptr;
    Film* parent = nullptr;
};

}  // namespace qortest
