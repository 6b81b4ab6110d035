// The live line on a terminal while frames are written: the frame and the
// scene time, and when the run's length is known, the share done and the
// time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "player.h"

namespace qorplay {

// "frame 40/120  1.32 s  33%  ETA 4 s"; `total` -1 when unknown,
// `secondsLeft` negative while there is no rate to go by.
std::string ProgressText(int64_t frame, int64_t total, int64_t sceneMs, double secondsLeft);

// The output frames a headless run of the scene takes: it is played once
// without output. The manual clock makes the second run take the same frames.
int64_t MeasureFrames(const Program& program, const Options& options);

struct ProgressLine {
    std::ostream* err = nullptr;
    int64_t total = -1;

    bool operator()(Player& player, int64_t frame);
    void Finish();

  private:
    std::chrono::steady_clock::time_point start_;
    int64_t startFrame_ = 0;
    bool shown_ = false;
};

}  // namespace qorplay
