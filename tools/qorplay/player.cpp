/*
 * Plays a Program by passing its statements to Exec one by one; the waits, and the tail of Run,
 * move time through AdvanceFrame. After each statement and each engine frame, DrainMessages gives
 * the engine's notifications to Handle, which queues them in pending_ for event waits and runs
 * matching `on` handlers at once. Setting stop_ ends the statement loop and the waits alike. Two
 * clocks are kept: elapsedMs_ for frames really advanced and scriptMs_ for time the script has
 * asked for. A nonzero window_ marks a run that still has to be cleaned up.
 */
#include "player.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "commands.h"
#include "constants.h"
#include "events.h"
#include "layouts.h"
#include "planes.h"
#include "qor/ext.h"

namespace qorplay {

namespace {

// The engine's defaults: every scene starts from them, also when several
// scenes play in one process (settings outlive the engine's stops).
void ResetSettings() {
    // These go straight to the engine, not through NoteSetting, so the 30 here has to agree with
    // the initial fps_ of 30 and interval_ of 33.
    const std::pair<int32_t, int32_t> defaults[] = {{QORSETTING_MAX_FILMS, 100},
                                                    {QORSETTING_MAX_DISPLAYS, 1},
                                                    {QORSETTING_MAX_ACTIONS, 100},
                                                    {QORSETTING_FPS, 30},
                                                    {QORSETTING_NOTIFY_MESSAGE, 0}};
    for (const auto& [id, value] : defaults) SetQORSetting(id, &value);
}

// The longest a scene may hold unread notifications for later waits.
constexpr size_t kMaxPending = 4096;

}  // namespace

Player::Player(const Program& program, const Options& options, std::ostream& out, std::ostream& err)
    : program_(program), options_(options), out_(out), err_(err) {}

Player::~Player() { Cleanup(); }

int Player::Run() {
    // On failure window_ is still 0, so the destructor's Cleanup does nothing and leaves the
    // engine that is already running alone.
    if (QorUseManualClock(1) != 0) {
        err_ << "qorplay: the engine is already running in this process\n";
        return 1;
    }
    ResetSettings();
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. A thread
    // option of 0 or less means one thread per core, and either choice is capped at 64.
    const auto cores = static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    const auto threads =
        static_cast<int32_t>(std::min<int64_t>(options_.threads > 0 ? options_.threads : cores, 64));
    SetQORSetting(QORSETTING_COMPOSE_THREADS, &threads);
    window_ = QorCreateWindow();
    const intptr_t window = window_;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &window);
    for (const Statement& st : program_.statements) {
        if (stop_) break;
        Exec(st);
        DrainMessages();
    }
    // --frames asks for an exact count; a window with a display stays until
    // it is closed.
    if (options_.frames >= 0 || (options_.window && outputDc_))
        while (!stop_) AdvanceFrame();
    Cleanup();
    return status_;
}

// Called from Run and again from the destructor; window_ is zeroed so the second call returns at
// once. The order matters: the engine ends before the DCs are deleted, and the notify setting is
// cleared before its window is destroyed, because settings survive the engine's stop and would
// keep a dead handle.
void Player::Cleanup() {
    if (!window_) return;
    TerminateQOR();
    for (const auto& [name, dc] : displayDcs_) QorDeleteDc(dc);
    displayDcs_.clear();
    outputDc_ = 0;
    const intptr_t none = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
    QorDestroyWindow(window_);
    window_ = 0;
    QorUseManualClock(0);
}

// Moves the engine by one interval and returns false once the run is over. The frame count is
// tested before the step, so `--frames 0` advances nothing, and again after it, so the run stops
// right at the last frame. A left out frame still takes time and delivers messages, but is neither
// counted as output nor shown to the hooks. A hook that returns false does not keep the remaining
// hooks from seeing that frame.
bool Player::AdvanceFrame() {
    if (FramesDone()) stop_ = true;
    if (stop_) return false;
    QorAdvanceClock(interval_);
    ++frame_;
    elapsedMs_ += interval_;
    DrainMessages();
    if (LeftOut()) return true;
    ++outputFrames_;
    for (FrameHook& hook : hooks)
        if (!hook(*this, outputFrames_)) stop_ = true;
    if (FramesDone()) stop_ = true;
    return !stop_;
}

// Without an output display, or when its pixels can't be read, no frame is left out, so a scene
// without a display still reaches its --frames count.
bool Player::LeftOut() {
    QorPixels px{};
    return outputDc_ && QorGetDcPixels(outputDc_, &px) == 0 && !composed_.Shows(px);
}

void Player::Exec(const Statement& st) {
    switch (st.op) {
        case Op::WaitTime:
            WaitTime(st);
            break;
        case Op::WaitFrames:
            WaitFrames(st);
            break;
        case Op::WaitEvent:
            WaitEvent(st);
            break;
        case Op::Click:
            Trace(st, "click");
            Click();
            break;
        case Op::On:
            // Only the pointer is kept, so the Program must outlive the run. The handler sees
            // messages handled from now on, not those already pending.
            handlers_.push_back(&st);
            break;
        case Op::Picture:
        case Op::Mask:
            LoadSource(*this, st);
            break;
        default:
            ExecCall(*this, st);
            break;
    }
}

// At 33 ms a frame, a first wait of 100 ms ends after 4 frames, at 132 ms; a second one aims at
// 200, not 232, and needs only 3 more, ending at 231.
void Player::WaitTime(const Statement& st) {
    const int64_t ms = Eval(st.args[0].expr);
    if (ms < 0) Warn(st, "a negative wait is no wait");
    // Waits add up in script time, so rounding to whole frames never drifts.
    const int64_t target = scriptMs_ + std::max<int64_t>(ms, 0);
    while (!stop_ && elapsedMs_ < target) AdvanceFrame();
    scriptMs_ = target;
}

// Counts engine frames, including any left out of the output. Script time is then set to the frame
// reached, so a following timed wait starts from there.
void Player::WaitFrames(const Statement& st) {
    const int64_t n = Eval(st.args[0].expr);
    for (int64_t i = 0; i < n && !stop_; ++i) AdvanceFrame();
    scriptMs_ = elapsedMs_;
}

// An event that arrived before the wait and is still pending satisfies it without advancing a
// frame. A timeout is an error that ends the run with status 1, while a run stopped for another
// reason returns quietly.
void Player::WaitEvent(const Statement& st) {
    const EventWait& event = st.details->event;
    // Messages carry the subject in 16 bits, so the wanted id is cut down the same way before
    // comparing; -1 becomes 65535.
    const int64_t subject = event.hasSubject ? Eval(event.subject) & 0xFFFF : 0;
    // Rounded up to whole frames: 100 ms at 33 ms a frame gives (100 + 32) / 33 = 4.
    const int64_t frames = (event.timeoutMs + interval_ - 1) / interval_;
    bool found = TakePending(event.code, event.hasSubject, subject);
    for (int64_t i = 0; !found && i < frames && !stop_; ++i) {
        AdvanceFrame();
        found = TakePending(event.code, event.hasSubject, subject);
    }
    scriptMs_ = elapsedMs_;
    if (found || stop_) return;
    const char* name = ConstantName("QOREVENT_", event.code);
    err_ << program_.path << ":" << st.line << ": error: no "
         << (name ? name : "event " + std::to_string(event.code))
         << (event.hasSubject ? " from " + SubjectName(EventSubject(event.code) == EventPart::Action, subject)
                              : "")
         << " arrived within " << event.timeoutMs << " ms (at frame " << frame_ << ")\n";
    StopRun(1);
}

// Takes the oldest match and leaves the others queued, so two equal events satisfy two waits.
bool Player::TakePending(int64_t code, bool hasSubject, int64_t subject) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (QOR_EVENT_CODE(it->wParam) == code && (!hasSubject || QOR_EVENT_SUBJECT(it->wParam) == subject)) {
            pending_.erase(it);
            return true;
        }
    }
    return false;
}

// A nested call, such as a `click` run by a handler, returns at once, which keeps Handle from
// being entered again through here.
void Player::DrainMessages() {
    // Handlers may post more (a drain on this thread); the loop takes those too.
    if (draining_ || !window_) return;
    draining_ = true;
    QorMessage m;
    while (QorTakeMessage(window_, &m) == 1) Handle(m);
    draining_ = false;
}

void Player::Handle(const QorMessage& m) {
    const int64_t code = QOR_EVENT_CODE(m.wParam), subject = QOR_EVENT_SUBJECT(m.wParam);
    if (options_.events)
        out_ << "frame " << frame_ << " (" << elapsedMs_ << " ms): "
             << DescribeMessage(m,
                                [this](bool action, int64_t id) {
                                    const auto& names = action ? actionNames_ : filmNames_;
                                    const auto it = names.find(id);
                                    return it == names.end() ? std::string() : it->second;
                                })
             << "\n";
    // Queued whether or not a handler matches, so one event can both run an `on` and end a later
    // wait. Beyond 4096 entries the oldest is dropped.
    pending_.push_back(m);
    if (pending_.size() > kMaxPending) pending_.pop_front();
    // Removing an Action before adding it keeps it in the list once. This happens before the
    // handlers run, so a `click` handler can resume the very Action whose stop it answers.
    auto forget = [this](int64_t action) { std::erase(stoppedTypers_, static_cast<int32_t>(action)); };
    if (code == QOREVENT_TEXT_STOPPED) {
        forget(m.lParam);
        stoppedTypers_.push_back(m.lParam);
    } else if (code == QOREVENT_TEXT_DONE) {
        forget(m.lParam);
    } else if (code == QOREVENT_SCRIPT_END) {
        forget(subject);
    }
    for (const Statement* on : handlers_) {
        const EventWait& event = on->details->event;
        if (event.code != code) continue;
        if (event.hasSubject && (Eval(event.subject) & 0xFFFF) != subject) continue;
        Exec(*on->details->handler);
    }
}

// The list is emptied before anything is resumed, so stops reported from here on collect for the
// next click.
void Player::Click() {
    for (const int32_t action : std::exchange(stoppedTypers_, {})) {
        int32_t state = 0;
        // Only an Action still resting at its mark: resuming one that ended would replay it.
        if (GetActProp(action, ACTPROP_STATE, &state) == 0 && state == ACTSTATE_STOPPED)
            CallActMethod(action, ACTMETHOD_RESUME, nullptr);
    }
    DrainMessages();
}

// Supplies the run's current state to the evaluator: an unbound name gives -1 and an unset
// variable 0. For a DC, a display's name wins over a Film of the same name, and 0 means that
// neither gave one.
int64_t Player::Eval(const Expr& e) {
    EvalContext context;
    context.name = [this](std::string_view n) {
        const auto it = ids_.find(n);
        return it == ids_.end() ? int64_t{-1} : it->second;
    };
    context.var = [this](std::string_view n) {
        const auto it = vars_.find(n);
        return it == vars_.end() ? int64_t{0} : it->second;
    };
    context.dc = [this](std::string_view n) -> int64_t {
        if (const auto it = displayDcs_.find(n); it != displayDcs_.end()) return it->second;
        intptr_t dc = 0;
        const auto it = ids_.find(n);
        if (it != ids_.end()) GetFilmProp(static_cast<int32_t>(it->second), FILMPROP_IMAGE_DC, &dc);
        return dc;
    };
    // The engine's table for each effect is constant: its address is the value.
    context.funcs = [](int64_t id) {
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(GetRedrawFuncs(static_cast<int32_t>(id))));
    };
    context.window = window_;
    return qorplay::Eval(e, context);
}

// A later binding of the same name replaces the earlier one. A failed call's -1 is bound too, so
// later uses of the name evaluate to -1, but no reverse name is recorded for it.
void Player::Bind(const Statement& st, int64_t id, bool action) {
    const std::string_view name = st.details->name;
    ids_.insert_or_assign(std::string(name), id);
    if (id >= 0) (action ? actionNames_ : filmNames_)[id] = name;
}

std::string Player::SubjectName(bool action, int64_t id) const {
    const auto& names = action ? actionNames_ : filmNames_;
    const auto it = names.find(id);
    return it == names.end() ? std::to_string(id) : it->second;
}

void Player::AddDisplayDc(std::string_view name, QorHandle dc) {
    displayDcs_.insert_or_assign(std::string(name), dc);
    if (!outputDc_) outputDc_ = dc;
}

// Mirrors the engine's frame rate so that the clock steps match: 60 gives 16 ms. The cap of 1000
// keeps the interval at 1 ms or more; at 0, time would stand still and WaitEvent would divide by
// zero.
void Player::NoteSetting(int64_t id, int64_t value) {
    if (id != QORSETTING_FPS) return;
    fps_ = value >= 1 ? static_cast<int32_t>(std::min<int64_t>(value, 1000)) : 30;
    interval_ = static_cast<uint32_t>(1000 / fps_);
}

void Player::Warn(const Statement& st, const std::string& message) {
    err_ << program_.path << ":" << st.line << ": warning: " << message << "\n";
}

std::string_view Player::Written(const Statement& st) const {
    const std::string_view text = program_.Text(st);
    // For a blank line the search gives npos, and substr would throw on that; the minimum turns it
    // into an empty result.
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

void Player::Trace(const Statement& st, const std::string& result) {
    if (!options_.trace) return;
    out_ << program_.path << ":" << st.line << ": " << Written(st) << "  => " << result << "  (last error "
         << DescribeError(QorLastError()) << ")\n";
}

void Player::Result(const Statement& st, const char* call, int64_t result) {
    Trace(st, std::to_string(result));
    if (result == -1)
        Warn(st, std::string(call) + " returned -1 (last error " + DescribeError(QorLastError()) + ")");
}

}  // namespace qorplay
