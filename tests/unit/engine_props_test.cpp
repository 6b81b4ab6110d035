// The default text style as the engine properties set it: it outlives stops.
#include <gtest/gtest.h>

#include <string>

#include "qor/host.h"
#include "qor/qor.h"
#include "text/text_state.h"

namespace qor {
namespace {

// Sets every style field to a value of its own, stops and starts the engine, then reads the same
// TextState again. Distinct values (30, 31, 32, 40) show a property that lands in the wrong field.
TEST(EngineProps, DefaultTextStyleSurvivesARestart) {
    ASSERT_EQ(QorUseManualClock(1), 0);
    ASSERT_EQ(InitializeQOR(), 0);
    TextState& style = DefaultTextStyle();
    // Kept as text of its own, because the face writes below may replace what faceName points to.
    const std::string originalFace = style.faceName ? style.faceName : "";
    const TextState before = style;

    struct Case {
        int32_t prop;
        int32_t value;
        // A pointer to member lets one table drive the writes, the checks and the restoring.
        int32_t TextState::*field;
    };
    const Case cases[] = {
        {QORPROP_TEXT_HEIGHT, 30, &TextState::fontHeight},
        {QORPROP_TEXT_ADVANCE, 31, &TextState::advance},
        {QORPROP_TEXT_LINE_ADVANCE, 32, &TextState::lineAdvance},
        {QORPROP_TEXT_WAIT, 40, &TextState::charWait},
    };
    for (const Case& c : cases) ASSERT_EQ(SetQORProp(c.prop, &c.value), 0);
    const int32_t blue = QOR_RGB(0, 0, 255);
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_COLOR, &blue), 0);
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_FACE, "IPAGothic"), 0);
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_FACE, nullptr), 0);  // no name: nothing changes

    ASSERT_EQ(TerminateQOR(), 0);
    ASSERT_EQ(InitializeQOR(), 0);
    for (const Case& c : cases) EXPECT_EQ(style.*c.field, c.value) << c.prop;
    EXPECT_EQ(style.color, static_cast<uint32_t>(blue));
    ASSERT_NE(style.faceName, nullptr);
    EXPECT_STREQ(style.faceName, "IPAGothic");

    // The style outlives TerminateQOR, so without this restoring later tests in the same process
    // would start with these values.
    for (const Case& c : cases) ASSERT_EQ(SetQORProp(c.prop, &(before.*c.field)), 0);
    const auto colour = static_cast<int32_t>(before.color);
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_COLOR, &colour), 0);
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_FACE, originalFace.c_str()), 0);
    TerminateQOR();
    QorUseManualClock(0);
}

}  // namespace
}  // namespace qor
