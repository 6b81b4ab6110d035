// --video: every frame of the display into one video file at the scene's
// frame rate.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "player.h"
#include "video_encoder.h"

namespace qorplay {

struct VideoWriter {
    std::string path;
    std::ostream* err = nullptr;

    int64_t written = 0;

    // The frame hook: the file opens at the first frame with a display; false
    // when it cannot be written.
    bool operator()(Player& player, int64_t frame);
    // Completes the file and says where it is; false when that fails.
    bool Finish(std::ostream& out);

  private:
    bool Fail(Player& player, const std::string& error);
    std::unique_ptr<VideoEncoder> video_;
    int32_t width_ = 0, height_ = 0, fps_ = 0;
    bool failed_ = false;
};

}  // namespace qorplay
