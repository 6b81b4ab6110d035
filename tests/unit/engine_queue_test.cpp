// The command queue driven directly: arrival order across threads, the
// hand-over to a drain, no nested drains, a stop in the middle of a drain.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "qor/qor.h"

namespace qor {
namespace {

std::vector<Command> observed;  // written only inside drains, which never overlap
void (*onDispatch)(const Command&) = nullptr;

void Observe(const Command& c) {
    observed.push_back(c);
    if (onDispatch) onDispatch(c);
}

// Bytes of the large blocks the heap has mapped. With a fixed mapping
// threshold every test buffer is such a block, so this shows exactly whether
// discarded buffers were freed (small freed chunks may stay counted as used).
// A sanitizer's allocator refuses the threshold; its leak check covers then.
size_t MappedBytes() {
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 1 << 16) == 1;
    return fixed ? mallinfo2().hblkhd : 0;
}

PropValue Value(int32_t v, char* buffer = nullptr) { return PropValue{v, 0, buffer, 0}; }

char* Buffer(size_t n) {
    auto* b = static_cast<char*>(std::malloc(n));
    std::memset(b, 'x', n);
    return b;
}

class QueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QueueSetUp());
        Engine().running.store(true);
        Engine().autoRedraw.store(0);
        observed.clear();
        observed.reserve(4096);
        onDispatch = nullptr;
        SetCommandObserver(Observe);
    }
    void TearDown() override {
        SetCommandObserver(nullptr);
        Engine().running.store(false);
        QueueTearDown();
    }
    static std::vector<int32_t> ObservedValues() {
        std::vector<int32_t> values;
        for (const Command& c : observed) values.push_back(c.args.value);
        return values;
    }
};

TEST_F(QueueTest, SetUpTwiceFailsAndTornDownQueueRefuses) {
    EXPECT_FALSE(QueueSetUp());
    QueueTearDown();
    EXPECT_FALSE(QueueReady());
    EXPECT_EQ(ExeQueue(), -1);
    EXPECT_EQ(AppendCommand(4, 0, 0, Value(1, Buffer(16))), -1);  // buffer freed, not leaked
    ASSERT_TRUE(QueueSetUp());
}

TEST_F(QueueTest, AppendsFromSeveralThreadsKeepEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    std::atomic<bool> appending{true};
    std::thread drainer([&] {
        while (appending.load()) ExeQueue();
    });
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(AppendCommand(4, 0, 0, Value(t * 1000 + i)), 0);
        });
    }
    for (auto& h : hosts) h.join();
    appending.store(false);
    drainer.join();
    ExeQueue();
    ASSERT_EQ(observed.size(), size_t{kThreads * kPerThread});
    int next[kThreads] = {};
    for (int32_t v : ObservedValues()) {
        const int t = v / 1000;
        EXPECT_EQ(v % 1000, next[t]++) << "thread " << t;
    }
}

TEST_F(QueueTest, UnknownKindsAreDroppedAndTheDrainGoesOn) {
    const int32_t kinds[] = {4, kCmdSetQorProp, 33, kCmdSetQorProp};
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(AppendCommand(kinds[i], QORPROP_MARKUP_IMAGE_FILM, 0, Value(i)), 0);
    }
    EXPECT_EQ(ExeQueue(), 0);
    EXPECT_EQ(ObservedValues(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Engine().markupImageFilm, 3);
}

// A handler that calls a draining export gets 0 at once; its Command waits
// behind the ones the running drain holds, for the next drain.
TEST_F(QueueTest, ADrainNeverNests) {
    onDispatch = [](const Command& c) {
        if (c.args.value != 1) return;
        const int32_t nested = 9;
        EXPECT_EQ(SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &nested), 0);
        EXPECT_EQ(ExeQueue(), 0);
    };
    for (int32_t v : {1, 2, 3})
        ASSERT_EQ(AppendCommand(kCmdSetQorProp, QORPROP_MARKUP_IMAGE_FILM, 0, Value(v)), 0);
    ExeQueue();
    EXPECT_EQ(ObservedValues(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Engine().markupImageFilm, 3);
    ExeQueue();
    EXPECT_EQ(ObservedValues(), (std::vector<int32_t>{1, 2, 3, 9}));
    EXPECT_EQ(Engine().markupImageFilm, 9);
}

TEST_F(QueueTest, StopInTheMiddleOfADrainDiscardsTheRestWithTheirBuffers) {
    const size_t before = MappedBytes();
    observed.clear();
    onDispatch = [](const Command& c) {
        if (c.args.value == 2) Engine().running.store(false);
    };
    for (int32_t v = 1; v <= 5; ++v) ASSERT_EQ(AppendCommand(4, 0, 0, Value(v, Buffer(1 << 20))), 0);
    EXPECT_EQ(ExeQueue(), 0);
    EXPECT_EQ(MappedBytes(), before);
    EXPECT_EQ(ObservedValues(), (std::vector<int32_t>{1, 2}));
    // While stopping, a drain applies nothing.
    ASSERT_EQ(AppendCommand(4, 0, 0, Value(6)), 0);
    EXPECT_EQ(ExeQueue(), 0);
    EXPECT_EQ(observed.size(), 2u);
}

TEST_F(QueueTest, TearDownDiscardsPendingCommandsUnapplied) {
    const size_t before = MappedBytes();
    observed.clear();
    for (int32_t v = 1; v <= 3; ++v) ASSERT_EQ(AppendCommand(4, 0, 0, Value(v, Buffer(1 << 20))), 0);
    QueueTearDown();
    EXPECT_TRUE(observed.empty());
    EXPECT_EQ(MappedBytes(), before);
    ASSERT_TRUE(QueueSetUp());
}

TEST_F(QueueTest, QueueFromHostDrainsOnlyWhenAutoRedrawIsZero) {
    ASSERT_EQ(QueueFromHost(kCmdSetQorProp, QORPROP_MARKUP_IMAGE_FILM, 0, Value(5)), 0);
    EXPECT_EQ(observed.size(), 1u);
    Engine().autoRedraw.store(1);
    ASSERT_EQ(QueueFromHost(kCmdSetQorProp, QORPROP_MARKUP_IMAGE_FILM, 0, Value(6)), 0);
    EXPECT_EQ(observed.size(), 1u);
    EXPECT_EQ(Engine().markupImageFilm, 5);
    ExeQueue();
    EXPECT_EQ(Engine().markupImageFilm, 6);
}

}  // namespace
}  // namespace qor
