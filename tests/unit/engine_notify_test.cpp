// The engine's own notifications: code and subject packed into wParam.
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "engine/notify.h"
#include "platform/message_window.h"

namespace qor {
namespace {

// Each message is taken back from a real message window, so the packing is checked as a receiver
// sees it: code shifted up 16 bits, joined with the low 16 bits of subject. Code 3 with subject
// 0x12345 gives 0x30000 | 0x2345 = 0x32345, and subject -1 gives 0xFFFF without spilling into the
// code above it.
TEST(PostNotification, PacksCodeAndTheLowHalfOfTheSubject) {
    const platform::Handle window = platform::CreateMessageWindow();
    Engine().notifyWindow.store(window);
    Engine().notifyMessage.store(0x401);
    struct Case {
        int32_t code, subject, lParam;
        uint32_t wParam;
    };
    const Case cases[] = {
        {3, 0x12345, 7, 0x32345},
        {16, -1, -2, 0x10FFFF},
        {1, 0, 0, 0x10000},
    };
    for (const Case& c : cases) {
        PostNotification(c.code, c.subject, c.lParam);
        platform::Message m{};
        ASSERT_EQ(platform::TakeMessage(window, m, 0), 1);
        EXPECT_EQ(m.message, 0x401u);
        EXPECT_EQ(m.wParam, c.wParam);
        EXPECT_EQ(m.lParam, c.lParam);
    }
    // No window: nothing is posted anywhere.
    Engine().notifyWindow.store(platform::kNoHandle);
    PostNotification(3, 1, 1);
    platform::Message m{};
    EXPECT_EQ(platform::TakeMessage(window, m, 0), 0);
    platform::DestroyMessageWindow(window);
}

}  // namespace
}  // namespace qor
