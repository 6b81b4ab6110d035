// Starting and stopping the engine, the settings, and the common frame of the
// exports, as a host sees them.
#include <gtest/gtest.h>

#include <climits>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;

// Plants a known last error through a setting id that is refused, which works with the engine
// stopped or running. Callers then check whether later calls leave the code in place. A failed
// ASSERT here returns from this helper only, and the calling test goes on.
void StoreParamError() {
    const int32_t v = 0;
    ASSERT_EQ(SetQORSetting(0x20001, &v), -1);
    ASSERT_EQ(QorLastError(), QORERR_PARAM);
}

TEST(EngineStopped, ExportsThatNeedTheEngineRefuseAndLeaveLastError) {
    StoreParamError();
    const int32_t one = 1;
    int32_t out = 0;
    EXPECT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), -1);
    EXPECT_EQ(GetQORProp(QORPROP_AUTO_REDRAW, &out), -1);
    EXPECT_EQ(GetQORProp(QORPROP_MARKUP_IMAGE_FILM, &out), -1);
    EXPECT_EQ(Redraw(), -1);
    EXPECT_EQ(Blt(0), -1);
    EXPECT_EQ(ProgressAction(10), -1);
    // The six refusals above gave -1 yet stored nothing, so the planted code is still there. A
    // host cannot tell from the last error that the engine was stopped.
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
    // Exempt from the running test.
    EXPECT_EQ(ExeQueue(), -1);  // no queue before a start
    EXPECT_EQ(WaitBlt(), 0);
    EXPECT_EQ(RaiseQOREvent(1, 2, 3), 0);
}

TEST(EngineStopped, ReservedExportsDoNothingRunningOrNot) {
    // The stopped pass has to come first, because the second pass starts the engine and it stays
    // up until the call after the loop.
    for (bool running : {false, true}) {
        if (running) {
            ASSERT_EQ(InitializeQOR(), 0);
        }
        EXPECT_EQ(AddActionScript(0), -1);
        EXPECT_EQ(ClearActionTable(5), -1);
        EXPECT_EQ(EndCommonActionTable(), -1);
    }
    TerminateQOR();
}

TEST(EngineStopped, TerminateIsHarmlessWithoutAStartAndTwice) {
    EXPECT_EQ(TerminateQOR(), 0);
    EXPECT_EQ(TerminateQOR(), 0);
    ASSERT_EQ(InitializeQOR(), 0);
    EXPECT_EQ(TerminateQOR(), 0);
    EXPECT_EQ(TerminateQOR(), 0);
    EXPECT_EQ(ExeQueue(), -1);  // torn down
}

// A table size that makes the start fail, with the usable one to put back. Settings outlive a
// failed start, so without the restore each later start in the process would fail as well.
struct BadSize {
    int32_t setting;
    int32_t value;
    int32_t restore;
};

class EngineStartFailure : public ::testing::TestWithParam<BadSize> {};

// A table that cannot be had fails the start cleanly: stopped, and the next
// start with a usable size works.
TEST_P(EngineStartFailure, LeavesTheEngineStopped) {
    const BadSize b = GetParam();
    // The bad size is accepted here; it is the start that fails on it.
    ASSERT_EQ(SetQORSetting(b.setting, &b.value), 0);
    EXPECT_EQ(InitializeQOR(), -1);
    const int32_t one = 1;
    EXPECT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), -1);
    EXPECT_EQ(ExeQueue(), -1);
    // The clock switch gives -1 while the engine runs, so 0 proves that the failed start did not
    // leave it half running.
    EXPECT_EQ(QorUseManualClock(0), 0);  // only allowed while stopped
    ASSERT_EQ(SetQORSetting(b.setting, &b.restore), 0);
    EXPECT_EQ(InitializeQOR(), 0);
    EXPECT_EQ(TerminateQOR(), 0);
}

// Both kinds of bad size are covered: negative counts, and a positive count far too large for its
// table.
INSTANTIATE_TEST_SUITE_P(Sizes, EngineStartFailure,
                         ::testing::Values(BadSize{QORSETTING_MAX_FILMS, -1, 100},
                                           BadSize{QORSETTING_MAX_DISPLAYS, -5, 1},
                                           BadSize{QORSETTING_MAX_ACTIONS, INT_MAX, 100},
                                           BadSize{QORSETTING_MAX_FILMS, INT_MAX, 100}));

TEST_F(EngineTest, SecondStartIsRefusedAndChangesNothing) {
    // The film, the action and the mode are set up first, since a second start that rebuilt the
    // tables or reset the mode would lose them.
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
    ASSERT_GE(film, 0);
    ASSERT_EQ(qortest::SetPair(film, FILMPROP_POSITION, 7, 9), 0);
    const int32_t action = AddAction();
    ASSERT_GE(action, 0);
    const int32_t one = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), 0);
    EXPECT_EQ(InitializeQOR(), -1);
    int32_t mode = 0;
    EXPECT_EQ(GetQORProp(QORPROP_AUTO_REDRAW, &mode), 0);
    EXPECT_EQ(mode, 1);
    int32_t position[2] = {0, 0};
    EXPECT_EQ(GetFilmProp(film, FILMPROP_POSITION, position), 0);
    EXPECT_EQ(position[1], 9);
    int32_t state = 0;
    EXPECT_EQ(GetActProp(action, ACTPROP_STATE, &state), 0);
}

// The sizes set before a start hold for every later start until changed.
TEST(EngineStopped, SizingSettingsHoldAcrossRestarts) {
    const int32_t two = 2, one = 1, defaults[] = {100, 1, 100};
    ASSERT_EQ(SetQORSetting(QORSETTING_MAX_FILMS, &two), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_MAX_DISPLAYS, &one), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_MAX_ACTIONS, &one), 0);
    // The sizes are not set again for the second round, so equal results show that they survived
    // the stop, and ids starting from 0 again show that the tables were emptied.
    for (int start = 0; start < 2; ++start) {
        ASSERT_EQ(InitializeQOR(), 0);
        // Displays and other films share one range of ids. With two films and one display allowed,
        // the display gets 0, the second display is refused without using up an id, the image gets
        // 1, and the next image finds the range full.
        EXPECT_EQ(AddFilm(FILMTYPE_WORD_DISPLAY), 0);
        EXPECT_EQ(AddFilm(FILMTYPE_WORD_DISPLAY), -1);  // one display row
        EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 1);
        EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), -1);
        EXPECT_EQ(QorLastError(), QORERR_FILM_RANGE);
        EXPECT_EQ(AddAction(), 0);
        EXPECT_EQ(AddAction(), -1);
        ASSERT_EQ(TerminateQOR(), 0);
    }
    // These sizes would otherwise carry over into the tests that run later in the same process.
    SetQORSetting(QORSETTING_MAX_FILMS, &defaults[0]);
    SetQORSetting(QORSETTING_MAX_DISPLAYS, &defaults[1]);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &defaults[2]);
}

TEST_F(EngineTest, UnknownSettingsStoreParamError) {
    const int32_t v = 1;
    for (int32_t id : {0x20001, 0x20009}) {
        // The restart resets the last error to none, so the code seen for the second id comes from
        // its own call and is not left over from the first.
        TerminateQOR();
        ASSERT_EQ(InitializeQOR(), 0);
        ASSERT_EQ(QorLastError(), QORERR_NONE);
        EXPECT_EQ(SetQORSetting(id, &v), -1) << id;
        EXPECT_EQ(QorLastError(), QORERR_PARAM) << id;
    }
    EXPECT_EQ(SetQORSetting(0, &v), -1);
    EXPECT_EQ(SetQORSetting(QORSETTING_FPS, nullptr), -1);
}

TEST_F(EngineTest, SizingSettingsAreRefusedWhileRunningWithoutACode) {
    StoreParamError();
    const int32_t v = 5;
    for (int32_t id :
         {QORSETTING_MAX_FILMS, QORSETTING_MAX_DISPLAYS, QORSETTING_RESERVED, QORSETTING_MAX_ACTIONS}) {
        EXPECT_EQ(SetQORSetting(id, &v), -1) << id;
    }
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
    const int32_t message = 0x8002;
    EXPECT_EQ(SetQORSetting(QORSETTING_FPS, &fps), 0);
    EXPECT_EQ(SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message), 0);
    // The setting is passed by address with no size, so the variable must have the width that the
    // setting is read with: pointer width for a window, 32 bits for the message.
    const intptr_t none = 0;
    EXPECT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none), 0);
}

TEST_F(EngineTest, ARestartClearsLastErrorAndTheMode) {
    StoreParamError();
    const int32_t one = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), 0);
    TerminateQOR();
    EXPECT_EQ(QorLastError(), QORERR_PARAM);  // a stop leaves it
    ASSERT_EQ(InitializeQOR(), 0);
    EXPECT_EQ(QorLastError(), QORERR_NONE);
    // Starts at -1 so that a read which stored nothing could not pass for a cleared mode.
    int32_t mode = -1;
    ASSERT_EQ(GetQORProp(QORPROP_AUTO_REDRAW, &mode), 0);
    EXPECT_EQ(mode, 0);
}

TEST_F(EngineTest, TheManualClockCannotBeSwitchedWhileRunning) {
    EXPECT_EQ(QorUseManualClock(0), -1);
    EXPECT_EQ(QorUseManualClock(1), -1);
    // Advancing is refused when the manual clock is off, so success here shows that both refused
    // switches left it on.
    EXPECT_EQ(QorAdvanceClock(0), 0);
}

}  // namespace
