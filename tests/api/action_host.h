#pragma once
// What the Action tests share: a host that builds Actions from word lists,
// drives them with ProgressAction and reads back their notifications.
#include <initializer_list>
#include <ostream>
#include <vector>

#include "engine_fixture.h"

namespace qortest {

struct Event {
    int32_t code;
    int32_t subject;
    int32_t value;
    bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os) {
    *os << "{" << e.code << ", " << e.subject << ", " << e.value << "}";
}

class ActionTest : public EngineTest {
  protected:
    // The host's own calls drain at once (autoRedraw is 0 after start), and
    // the worker stays parked on the manual clock: only Progress moves time.

    // A stopped Action holding the words, bound to the Film unless it is -1.
    int32_t NewAction(std::initializer_list<int32_t> words, int32_t film) {
        const int32_t id = AddAction();
        EXPECT_GE(id, 0);
        for (int32_t w : words) EXPECT_EQ(CallActMethod(id, ACTMETHOD_APPEND_WORD, &w), 0);
        if (film >= 0) SetProp(id, ACTPROP_TARGET, film);
        return id;
    }
    void Call(int32_t action, int32_t method) { EXPECT_EQ(CallActMethod(action, method, nullptr), 0); }
    void SetProp(int32_t action, int32_t prop, int32_t value) {
        EXPECT_EQ(SetActProp(action, prop, &value), 0);
    }
    int32_t Prop(int32_t action, int32_t prop) {
        int32_t v = -12345;
        EXPECT_EQ(GetActProp(action, prop, &v), 0);
        return v;
    }
    void Progress(int32_t ms) { EXPECT_EQ(ProgressAction(ms), 0); }

    // The engine's notifications posted since the last call, oldest first.
    std::vector<Event> Events() {
        std::vector<Event> events;
        for (const QorMessage& m : TakeMessages()) {
            EXPECT_EQ(m.message, kNotifyMessage);
            events.push_back({QOR_EVENT_CODE(m.wParam), QOR_EVENT_SUBJECT(m.wParam), m.lParam});
        }
        return events;
    }
};

// ActionTest with an image Film for the Actions to move.
class ImageActionTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        film = AddFilm(FILMTYPE_WORD_IMAGE);
        ASSERT_GE(film, 0);
    }
    int32_t film = -1;
};

// A list of notifications to compare Events() with.
using EventList = std::vector<Event>;

}  // namespace qortest
