// Engine properties through the exports: the mode switch and its timing.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;

int32_t Mode() {
    int32_t mode = -1;
    EXPECT_EQ(GetQORProp(QORPROP_AUTO_REDRAW, &mode), 0);
    return mode;
}

TEST_F(EngineTest, AutoRedrawSwitchesBetweenDrainingAtOnceAndFrameDriven) {
    EXPECT_EQ(Mode(), 0);
    const int32_t one = 1, zero = 0;
    // Drained at once, since the mode was still 0.
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), 0);
    EXPECT_EQ(Mode(), 1);
    // Now only queued: the worker applies it at its next drain.
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &zero), 0);
    EXPECT_EQ(Mode(), 1);
    ASSERT_EQ(QorAdvanceClock(static_cast<uint32_t>(frameMs - 1)), 0);
    EXPECT_EQ(Mode(), 1);
    ASSERT_EQ(QorAdvanceClock(1), 0);
    EXPECT_EQ(Mode(), 0);
}

TEST_F(EngineTest, ExeQueueAppliesWhatIsQueued) {
    const int32_t one = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &one), 0);
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, nullptr), 0);  // no value reads as 0
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(ExeQueue(), 0);
    EXPECT_EQ(Mode(), 0);
}

TEST_F(EngineTest, OnlyAutoRedrawCanBeRead) {
    int32_t out = 0;
    EXPECT_EQ(GetQORProp(QORPROP_AUTO_REDRAW, nullptr), -1);
    EXPECT_EQ(QorLastError(), QORERR_NONE);
    for (int32_t id : {QORPROP_MARKUP_IMAGE_FILM, QORPROP_TEXT_HEIGHT}) {
        TerminateQOR();
        ASSERT_EQ(InitializeQOR(), 0);
        EXPECT_EQ(GetQORProp(id, &out), -1) << id;
        EXPECT_EQ(QorLastError(), QORERR_PARAM) << id;
    }
}

TEST_F(EngineTest, AnUnknownPropertyIsQueuedAndFailsWhenApplied) {
    const int32_t x = 3;
    EXPECT_EQ(SetQORProp(17, &x), 0);
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
}

}  // namespace
