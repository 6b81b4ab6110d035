// Headless output: every (every-th) output frame of the display as a PNG
// file, numbered 1, 2, 3... as written.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "player.h"

namespace qorplay {

struct FrameWriter {
    std::string dir;
    int64_t every = 1;
    std::ostream* err = nullptr;

    int64_t written = 0;  // files, numbered from 1

    // The frame hook: false when a file cannot be written.
    bool operator()(Player& player, int64_t frame);
    // Says where the frames are.
    void Finish(std::ostream& out);

  private:
    bool Prepare();
    bool prepared_ = false;
};

std::string FrameFileName(int64_t frame);

}  // namespace qorplay
