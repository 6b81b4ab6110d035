// The live view: the display in an SDL window at the engine's frame rate,
// with keys to pause, step, restart, change the speed and save a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player.h"

namespace qorplay {

struct LiveWindow;

// False when this qorplay was built without SDL2.
bool WindowAvailable();

// Starts the video system; the window itself opens at the first frame that
// has a display. nullptr with a reason in *error when it cannot, also when
// there is no display to show it on.
LiveWindow* OpenLiveWindow(std::string* error);
void CloseLiveWindow(LiveWindow* window);

// Prepares the window for a run of the scene: the frames up to `replayTo`
// are played without showing or waiting, with the reader's clicks of the
// run before at the frames they came (0: a new start), and a change to one
// of `watched` ends the run for a reload.
void BeginRun(LiveWindow* window, int64_t replayTo, std::vector<std::string> watched);

// The frame hook: shows the frame, handles input and waits out the frame
// interval in real time at the chosen speed, or while paused. False to end
// the run.
bool PresentFrame(LiveWindow* window, Player& player);

// Why the last run ended, and the frame it was showing then.
enum class RunEnd { Quit, Restart, Reload };
RunEnd TakeRunEnd(LiveWindow* window, int64_t* frame);

}  // namespace qorplay
