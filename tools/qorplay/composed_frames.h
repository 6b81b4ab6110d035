// Which of the display's frames are pictures the scene composed: the frames
// of the output (PNG files, the video, the count of --frames).
#pragma once

#include "qor/host.h"

namespace qorplay {

class ComposedFrames {
  public:
    // The engine presents at the end of each frame what it composed at the
    // frame's start, and the first frame starts before the scene has built
    // anything: its display is still the untouched black of a new device
    // context. That frame is left out, so that the first one written is the
    // first composed picture; a display presented at once
    // (FILMMETHOD_REDRAW_NOW) keeps its first frame.
    bool Shows(const QorPixels& px);

  private:
    bool sawDisplay_ = false;
};

}  // namespace qorplay
