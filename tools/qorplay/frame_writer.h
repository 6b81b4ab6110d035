// Headless output: every (every-th) frame of the display as a PNG file,
// numbered 1, 2, 3... as written, with a progress line on a terminal.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "player.h"

namespace qorplay {

struct FrameWriter {
    std::string dir;
    int64_t every = 1;
    int64_t limit = -1;     // --frames, for the progress line
    bool progress = false;  // a live line on a terminal
    std::ostream* err = nullptr;

    int64_t written = 0;  // files, numbered from 1

    // The frame hook: false when a file cannot be written.
    bool operator()(Player& player, int64_t frame);
    // Ends the progress line and says where the frames are.
    void Finish(std::ostream& out);

  private:
    bool Prepare();
    bool Shows(const QorPixels& px);
    bool prepared_ = false;
    bool sawDisplay_ = false;
    int64_t shown_ = 0;  // frames that count for --every
};

std::string FrameFileName(int64_t frame);

}  // namespace qorplay
