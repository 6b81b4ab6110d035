// Runs a checked scene script against the engine: one statement after the
// other, with time moving only in the waits, one frame at a time on the
// engine's manual clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "composed_frames.h"
#include "options.h"
#include "qor/host.h"
#include "qor/qor.h"
#include "script.h"

namespace qorplay {

struct Player;

// Called after every frame of the output, numbered from 1 (see
// ComposedFrames); returns false to end the run (Escape, a failed write).
using FrameHook = std::function<bool(Player&, int64_t outputFrame)>;

struct Player {
    Player(const Program& program, const Options& options, std::ostream& out, std::ostream& err);
    ~Player();

    // Plays the whole scene; the exit status: 0, or 1 when a wait timed out,
    // a hook failed or the engine could not be set up.
    int Run();

    // A reader's click: resumes the Actions that stopped at a text wait mark.
    void Click();

    // The display the player shows and saves (the first `display`), or 0.
    QorHandle OutputDc() const { return outputDc_; }
    int64_t FrameCount() const { return frame_; }  // the engine's frames
    // The frames of the output: all but a first one left black; --frames
    // counts these.
    int64_t OutputFrames() const { return outputFrames_; }
    int64_t ElapsedMs() const { return elapsedMs_; }
    uint32_t IntervalMs() const { return interval_; }
    int32_t Fps() const { return fps_; }
    const Options& options() const { return options_; }
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }

    std::vector<FrameHook> hooks;
    // False for a run that only measures the scene: `save` writes nothing.
    bool saveFiles = true;

    // Used by the statements (commands.cpp).
    void Exec(const Statement& st);
    int64_t Eval(const Expr& e);
    void Bind(const Statement& st, int64_t id, bool action);
    void SetVar(std::string_view name, int64_t v) { vars_.insert_or_assign(std::string(name), v); }
    void Warn(const Statement& st, const std::string& message);
    // The statement's line as written, without its indent.
    std::string_view Written(const Statement& st) const;
    void Trace(const Statement& st, const std::string& result);
    void Result(const Statement& st, const char* call, int64_t result);  // trace it, warn on -1
    void NoteSetting(int64_t id, int64_t value);
    void AddDisplayDc(std::string_view name, QorHandle dc);
    std::string SubjectName(bool action, int64_t id) const;
    void DrainMessages();
    void StopRun(int status) {
        stop_ = true;
        status_ = status;
    }

  private:
    bool AdvanceFrame();
    bool FramesDone() const { return options_.frames >= 0 && outputFrames_ >= options_.frames; }
    bool LeftOut();
    void WaitTime(const Statement& st);
    void WaitFrames(const Statement& st);
    void WaitEvent(const Statement& st);
    bool TakePending(int64_t code, bool hasSubject, int64_t subject);
    void Handle(const QorMessage& m);
    bool Stopped() const { return stop_; }
    void Cleanup();

    const Program& program_;
    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;

    QorHandle window_ = 0;
    QorHandle outputDc_ = 0;
    std::map<std::string, QorHandle, std::less<>> displayDcs_;
    std::map<std::string, int64_t, std::less<>> ids_;  // name -> Film or Action id
    std::map<int64_t, std::string> filmNames_;         // id -> latest name
    std::map<int64_t, std::string> actionNames_;
    std::map<std::string, int64_t, std::less<>> vars_;
    std::vector<const Statement*> handlers_;  // `on`
    std::deque<QorMessage> pending_;          // not yet taken by a wait
    std::vector<int32_t> stoppedTypers_;      // Actions at a text wait mark

    int32_t fps_ = 30;
    uint32_t interval_ = 33;
    int64_t frame_ = 0;
    int64_t outputFrames_ = 0;
    ComposedFrames composed_;
    int64_t elapsedMs_ = 0;  // engine time the player has advanced
    int64_t scriptMs_ = 0;   // time the script has asked for
    bool draining_ = false;
    bool stop_ = false;
    int status_ = 0;
};

}  // namespace qorplay
