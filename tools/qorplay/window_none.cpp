// Built when SDL2 is not found: --window reports that it is missing.
#include "window.h"

namespace qorplay {

struct LiveWindow {};

bool WindowAvailable() { return false; }

LiveWindow* OpenLiveWindow(std::string* error) {
    *error =
        "--window is not available: this qorplay was built without SDL2 (install libsdl2-dev and rebuild)";
    return nullptr;
}

void CloseLiveWindow(LiveWindow*) {}

void BeginRun(LiveWindow*, int64_t, std::vector<std::string>) {}

bool PresentFrame(LiveWindow*, Player&) { return false; }

RunEnd TakeRunEnd(LiveWindow*, int64_t* frame) {
    *frame = 0;
    return RunEnd::Quit;
}

}  // namespace qorplay
