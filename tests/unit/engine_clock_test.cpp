// The manual clock's lock-step: an advance returns once every participant
// has done the work that became due and sleeps towards a later deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace qor::platform {
namespace {

class ManualClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseManualClock(true);
        ReleaseSleepers(false);
    }
    void TearDown() override { UseManualClock(false); }
};

TEST_F(ManualClockTest, AdvanceWaitsForTheParticipantsDueWork) {
    std::atomic<int> wakeUps{0};
    JoinClock();
    std::thread participant([&] {
        BindClockParticipant();
        for (int i = 0; i < 3; ++i) {
            Sleep(10);
            wakeUps.fetch_add(1);
        }
        LeaveClock();
    });
    ASSERT_TRUE(AdvanceClock(0));
    EXPECT_TRUE(ClockSettled());
    EXPECT_EQ(wakeUps.load(), 0);
    ASSERT_TRUE(AdvanceClock(9));
    EXPECT_EQ(wakeUps.load(), 0);
    ASSERT_TRUE(AdvanceClock(1));
    EXPECT_EQ(wakeUps.load(), 1);
    // 25 ms end the second sleep but not the third, which began at 20.
    ASSERT_TRUE(AdvanceClock(25));
    EXPECT_EQ(wakeUps.load(), 2);
    EXPECT_EQ(TimeGetTime(), 35u);
    // A participant that leaves no longer holds an advance back.
    ASSERT_TRUE(AdvanceClock(100));
    EXPECT_EQ(wakeUps.load(), 3);
    participant.join();
}

TEST_F(ManualClockTest, OtherSleepersAreNotWaitedForAndReleaseWakesThem) {
    std::atomic<bool> woke{false};
    std::thread other([&] {
        Sleep(1000);
        woke.store(true);
    });
    ASSERT_TRUE(AdvanceClock(0));  // returns: no participant
    ReleaseSleepers(true);
    other.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(TimeGetTime(), 0u);
    ReleaseSleepers(false);
}

TEST(RealClock, AdvanceIsRefusedAndNothingSettles) {
    UseManualClock(false);
    EXPECT_FALSE(AdvanceClock(1));
    EXPECT_FALSE(ClockSettled());
}

}  // namespace
}  // namespace qor::platform
