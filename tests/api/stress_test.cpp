// Several host threads call the exports at random while the worker runs
// frames on the real clock, in each redraw mode and with the threads
// switching modes, and once on the manual clock moved by another thread;
// then the engine stops.
// Nothing may deadlock or crash, and every Film and Action left must be
// whole: a tree without cycles whose links name live Films, and Actions in a
// state they can be in. Run under ThreadSanitizer in CI. Nothing here is
// about timing: the duration only bounds the run.
//
// QOR_STRESS_SECONDS (default 1 per mode) and QOR_STRESS_THREADS (default 4)
// make longer runs on request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include "qor/host.h"
#include "qor/qor.h"

namespace {

constexpr int32_t kMaxFilms = 24;
constexpr int32_t kMaxActions = 12;

int32_t EnvInt(const char* name, int32_t fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

constexpr uint32_t kTypes[] = {
    FILMTYPE_WORD_IMAGE,        FILMTYPE_WORD_ALPHA_IMAGE,       FILMTYPE_WORD_TEXT,
    FILMTYPE_WORD_ADJUST_IMAGE, FILMTYPE_WORD_TRANSPARENT_GROUP, FILMTYPE_WORD_DISPLAY};
constexpr int32_t kPairProps[] = {FILMPROP_POSITION, FILMPROP_SIZE,      FILMPROP_IMAGE_SIZE,
                                  FILMPROP_ORIGIN,   FILMPROP_MASK_SIZE, FILMPROP_TEXT_POS};
constexpr int32_t kIntProps[] = {FILMPROP_X,           FILMPROP_OPACITY,      FILMPROP_BRIGHTNESS,
                                 FILMPROP_CELL_X,      FILMPROP_TEXT_COUNT,   FILMPROP_EFFECT_PARAM1,
                                 FILMPROP_UPDATES,     FILMPROP_TEXT_HEIGHT,  FILMPROP_SOURCE_IMAGE,
                                 FILMPROP_SOURCE_MASK, FILMPROP_INSERT_AFTER, FILMPROP_INSERT_BEFORE};
constexpr int32_t kReadProps[] = {FILMPROP_PARENT,  FILMPROP_POSITION,   FILMPROP_IMAGE_SIZE,
                                  FILMPROP_PIXELS,  FILMPROP_TEXT_TOTAL, FILMPROP_TEXT_COUNT,
                                  FILMPROP_OPACITY, FILMPROP_IMAGE_DC};
constexpr int32_t kMethods[] = {FILMMETHOD_REDRAW_NOW,       FILMMETHOD_FILL_PIXELS,   FILMMETHOD_FILL_ALPHA,
                                FILMMETHOD_COPY_PIXELS_TO,   FILMMETHOD_TRIM,          FILMMETHOD_TINT,
                                FILMMETHOD_MOVE_CHILDREN_TO, FILMMETHOD_CLEAR_TEXT,    FILMMETHOD_REFRESH,
                                FILMMETHOD_STOP_ACTIONS,     FILMMETHOD_RESUME_ACTIONS};
constexpr int32_t kActMethods[] = {ACTMETHOD_PLAY,   ACTMETHOD_STOP,    ACTMETHOD_FINISH,
                                   ACTMETHOD_RESUME, ACTMETHOD_SUSPEND, ACTMETHOD_CLEAR_SCRIPT};
constexpr int32_t kEffects[] = {REDRAWFUNC_BLUR, REDRAWFUNC_CROSSFADE_SIMD, REDRAWFUNC_FADE_LEVEL,
                                REDRAWFUNC_MASK_WIPE, REDRAWFUNC_CROSSFADE};

// One host thread: random calls with ids around the tables until the end.
struct Caller {
    std::mt19937 random;
    int64_t calls = 0;

    int32_t Below(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }
    int32_t FilmId() { return Below(kMaxFilms + 2) - 1; }
    int32_t ActionId() { return Below(kMaxActions + 2) - 1; }
    int32_t Small() { return Below(80) - 8; }
    template <typename T, size_t N>
    T Pick(const T (&table)[N]) {
        return table[Below(N)];
    }

    void Script(int32_t action) {
        const int32_t words[] = {ACTOP_ANIM_PAIR_TO, FILMPROP_POSITION, Small(),   Small(),   Below(200),
                                 ACTOP_TYPE_TEXT,    ACTOP_WAIT,        Below(50), ACTOP_LOOP};
        for (int32_t w : words) CallActMethod(action, ACTMETHOD_APPEND_WORD, &w);
    }

    void Call(intptr_t dc, bool switching) {
        int32_t value = Small(), pair[2] = {Small(), Small()}, out[4] = {};
        const int32_t film = FilmId();
        switch (Below(20)) {
            case 0:
                AddFilm(Pick(kTypes));
                break;
            case 1:
                Below(4) ? RemoveFilm(film) : RemoveFilmChildren(film);
                break;
            case 2: {
                value = FilmId();
                SetFilmProp(film, FILMPROP_PARENT, &value);
                break;
            }
            case 3:
                SetFilmProp(film, Pick(kPairProps), pair);
                break;
            case 4:
                SetFilmProp(film, Pick(kIntProps), Below(8) ? &value : nullptr);
                break;
            case 5:
                GetFilmProp(film, Pick(kReadProps), out);
                break;
            case 6: {
                value = Below(2) ? FilmId() : static_cast<int32_t>(random());
                CallFilmMethod(film, Pick(kMethods), &value);
                break;
            }
            case 7:
                SetFilmProp(film, FILMPROP_TEXT, Below(4) ? "\x82\xa0O\x82\xa2\nD0000FF\x82\xa4" : nullptr);
                break;
            case 8: {
                const int32_t action = AddAction();
                if (action < 0) break;
                SetActProp(action, ACTPROP_TARGET, &film);
                Script(action);
                CallActMethod(action, ACTMETHOD_PLAY, nullptr);
                break;
            }
            case 9:
                RemoveAction(ActionId());
                break;
            case 10:
                CallActMethod(ActionId(), Pick(kActMethods), nullptr);
                break;
            case 11: {
                value = Below(2) ? film : Below(3000);
                SetActProp(ActionId(), Below(2) ? ACTPROP_TARGET : ACTPROP_TIME_SCALE, &value);
                GetActProp(ActionId(), ACTPROP_STATE, out);
                break;
            }
            case 12:
                Blt(film);
                break;
            case 13:  // waits up to a frame: rarer than the rest
                if (Below(8) == 0) WaitBlt();
                break;
            case 14:
                Below(2) ? Redraw() : ProgressAction(Below(40));
                break;
            case 15:
                ExeQueue();
                break;
            case 16: {
                intptr_t funcs = Below(3) ? reinterpret_cast<intptr_t>(GetRedrawFuncs(Pick(kEffects))) : 0;
                SetFilmProp(film, FILMPROP_REDRAW_FUNCS, &funcs);
                break;
            }
            case 17: {
                const intptr_t target = Below(4) ? dc : 0;
                SetFilmProp(film, FILMPROP_TARGET_DC, &target);
                break;
            }
            case 18: {  // into a plane of the host's own
                uint8_t bits[16 * 16] = {};
                PixelBuffer plane{16, 16, 16, 16, 16, bits, 1};
                BitBltMask(&plane, Small(), Small(), Small(), Small(), dc, Small(), Small());
                break;
            }
            default: {
                if (switching && Below(8) == 0) {
                    value = Below(2);
                    SetQORProp(QORPROP_AUTO_REDRAW, &value);
                }
                value = Below(60);
                SetQORProp(Below(2) ? QORPROP_TEXT_COLOR : QORPROP_MARKUP_IMAGE_FILM, &value);
                GetQORProp(QORPROP_AUTO_REDRAW, out);
                RaiseQOREvent(1, 2, 3);
                break;
            }
        }
        ++calls;
    }
};

// Every live Film's parent chain ends at a root within the table's size, and
// every Action in use is in one of its states.
void ExpectWhole() {
    for (int32_t film = 0; film < kMaxFilms; ++film) {
        int32_t parent = -1, steps = 0;
        if (GetFilmProp(film, FILMPROP_PARENT, &parent) != 0) continue;
        while (parent >= 0) {
            ASSERT_LT(++steps, kMaxFilms) << "a cycle above Film " << film;
            int32_t next = -1;
            ASSERT_EQ(GetFilmProp(parent, FILMPROP_PARENT, &next), 0)
                << "Film " << film << " has a dead parent";
            parent = next;
        }
    }
    for (int32_t action = 0; action < kMaxActions; ++action) {
        int32_t state = 0;
        if (GetActProp(action, ACTPROP_STATE, &state) != 0) continue;
        EXPECT_TRUE(state == ACTSTATE_STOPPED || state == ACTSTATE_PLAYING || state == ACTSTATE_ENDING);
    }
}

struct StressRun {
    const char* name;
    int32_t autoRedraw;
    bool switching;  // the host threads switch the mode too
    bool manual;     // the manual clock, moved by the main thread
};

// Named by its name: the record's padding is no value to print.
void PrintTo(const StressRun& run, std::ostream* out) { *out << run.name; }

class Stress : public ::testing::TestWithParam<StressRun> {};

TEST_P(Stress, HostThreadsAndTheWorkerShareTheEngine) {
    const int32_t seconds = EnvInt("QOR_STRESS_SECONDS", 1), threads = EnvInt("QOR_STRESS_THREADS", 4);
    const int32_t films = kMaxFilms, displays = 2, actions = kMaxActions, fps = 60;
    const StressRun run = GetParam();
    ASSERT_EQ(QorUseManualClock(run.manual), 0);
    SetQORSetting(QORSETTING_MAX_FILMS, &films);
    SetQORSetting(QORSETTING_MAX_DISPLAYS, &displays);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &actions);
    SetQORSetting(QORSETTING_FPS, &fps);
    const QorHandle window = QorCreateWindow();
    const intptr_t windowValue = window;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &windowValue);
    ASSERT_EQ(InitializeQOR(), 0);
    SetQORProp(QORPROP_AUTO_REDRAW, &run.autoRedraw);
    const QorHandle dc = QorCreateMemoryDc(64, 48);
    const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY), size[2] = {64, 48};
    SetFilmProp(display, FILMPROP_TARGET_DC, &dc);
    SetFilmProp(display, FILMPROP_SIZE, size);
    SetFilmProp(display, FILMPROP_IMAGE_SIZE, size);

    std::atomic<bool> stop{false};
    std::atomic<int32_t> stopped{0};
    std::vector<Caller> callers(threads);
    std::vector<std::thread> running;
    for (int32_t i = 0; i < threads; ++i) {
        callers[i].random.seed(static_cast<uint32_t>(1 + i + 100 * run.autoRedraw));
        running.emplace_back([&, i] {
            while (!stop.load()) callers[i].Call(dc, run.switching);
            stopped.fetch_add(1);
        });
    }
    // A drain of messages keeps the window's queue bounded.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    QorMessage message;
    while (std::chrono::steady_clock::now() < end) {
        if (run.manual) QorAdvanceClock(16);
        while (QorTakeMessage(window, &message) == 1) {
        }
        if (!run.manual) QorWaitMessage(window, &message, 10);
    }
    stop.store(true);
    // A caller in WaitBlt waits for a frame: on the manual clock only this
    // thread can bring it.
    while (stopped.load() < threads) {
        if (run.manual) QorAdvanceClock(16);
        std::this_thread::yield();
    }
    for (std::thread& t : running) t.join();

    ExeQueue();
    ExpectWhole();
    int64_t calls = 0;
    for (const Caller& c : callers) calls += c.calls;
    std::printf("stress: %s, %d host threads, %lld calls in %d s\n", run.name, threads,
                static_cast<long long>(calls), seconds);
    EXPECT_GT(calls, 0);

    EXPECT_EQ(TerminateQOR(), 0);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), -1);
    // A fresh start finds empty tables.
    ASSERT_EQ(InitializeQOR(), 0);
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 0);
    EXPECT_EQ(AddAction(), 0);
    EXPECT_EQ(TerminateQOR(), 0);
    const intptr_t none = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
    QorDestroyWindow(window);
    QorDeleteDc(dc);
    QorUseManualClock(0);
}

INSTANTIATE_TEST_SUITE_P(Modes, Stress,
                         ::testing::Values(StressRun{"DrainOnCall", 0, false, false},
                                           StressRun{"AutoRedraw", 1, false, false},
                                           StressRun{"Switching", 1, true, false},
                                           StressRun{"ManualClock", 1, false, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
