// The live view: the display in an SDL window at the engine's frame rate.
#pragma once

#include <string>

#include "player.h"

namespace qorplay {

struct LiveWindow;

// False when this qorplay was built without SDL2.
bool WindowAvailable();

// Starts the video system; the window itself opens at the first frame that
// has a display. nullptr with a reason in *error when it cannot.
LiveWindow* OpenLiveWindow(std::string* error);
void CloseLiveWindow(LiveWindow* window);

// Shows the frame, handles input (a key or click resumes typing; Escape or
// closing the window quits) and waits out the frame interval in real time.
// False to quit.
bool PresentFrame(LiveWindow* window, Player& player);

}  // namespace qorplay
