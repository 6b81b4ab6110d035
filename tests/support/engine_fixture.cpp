/*
 * Runs the engine for one test on a clock that moves only when the test advances it. SetUp passes
 * the settings and the notification window before InitializeQOR, RunFrames then drives time, and
 * TakeMessages empties that window's queue. The free functions wrap property calls that take their
 * values by address.
 */
#include "engine_fixture.h"

namespace qortest {

void EngineTest::SetUp() {
    ASSERT_EQ(QorUseManualClock(1), 0);
    window = QorCreateWindow();
    ASSERT_NE(window, 0);
    intptr_t windowValue = window;
    int32_t message = static_cast<int32_t>(kNotifyMessage);
    ASSERT_EQ(SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_MAX_DISPLAYS, &maxDisplays), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_MAX_ACTIONS, &maxActions), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_FPS, &fps), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &windowValue), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message), 0);
    // Whole milliseconds: 30 fps gives steps of 33. An fps below 1 also gets 33, which keeps zero
    // out of the division.
    frameMs = fps >= 1 ? 1000 / fps : 33;
    ASSERT_EQ(InitializeQOR(), 0);
}

void EngineTest::TearDown() {
    TerminateQOR();
    // The engine stops first and the setting is cleared next, so it no longer names the window
    // when that is destroyed.
    intptr_t none = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
    QorDestroyWindow(window);
    QorUseManualClock(0);
}

void EngineTest::RunFrames(int n) {
    // A failed ASSERT returns from this function only; the calling test goes on.
    for (int i = 0; i < n; ++i) ASSERT_EQ(QorAdvanceClock(static_cast<uint32_t>(frameMs)), 0);
}

std::vector<QorMessage> EngineTest::TakeMessages() {
    std::vector<QorMessage> messages;
    QorMessage m;
    while (QorTakeMessage(window, &m) == 1) messages.push_back(m);
    return messages;
}

Display MakeDisplay(int32_t width, int32_t height) {
    Display d;
    d.film = AddFilm(FILMTYPE_WORD_DISPLAY);
    d.dc = QorCreateMemoryDc(width, height);
    intptr_t dc = d.dc;
    SetFilmProp(d.film, FILMPROP_TARGET_DC, &dc);
    SetPair(d.film, FILMPROP_SIZE, width, height);
    SetPair(d.film, FILMPROP_IMAGE_SIZE, width, height);
    return d;
}

Bgr PixelAt(QorHandle dc, int32_t x, int32_t y) {
    QorPixels p{};
    // A failed read or a point outside the picture gives black, the same result as a black pixel.
    if (QorGetDcPixels(dc, &p) != 0 || x < 0 || y < 0 || x >= p.width || y >= p.height) return {0, 0, 0};
    // Rows lie stride bytes apart with 3 bytes per pixel: at stride 96, pixel (2, 1) starts at
    // byte 102.
    const uint8_t* px = p.bits + static_cast<ptrdiff_t>(y) * p.stride + x * 3;
    return {px[0], px[1], px[2]};
}

int32_t SetInt(int32_t film, int32_t prop, int32_t value) { return SetFilmProp(film, prop, &value); }

int32_t SetPair(int32_t film, int32_t prop, int32_t first, int32_t second) {
    int32_t pair[2] = {first, second};
    return SetFilmProp(film, prop, pair);
}

int32_t GetInt(int32_t film, int32_t prop) {
    // Room for both values of a pair property; only the first is returned, and a failed read is
    // not reported.
    int32_t out[2] = {0, 0};
    GetFilmProp(film, prop, out);
    return out[0];
}

PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    if (GetFilmProp(film, prop, &address) != 0) {
        ADD_FAILURE() << "no plane " << prop << " of Film " << film;
        return nullptr;
    }
    return reinterpret_cast<PixelBuffer*>(address);
}

}  // namespace qortest
