// What the keys of the live window do, apart from the window system, so
// that key handling can be exercised without a display.
#pragma once

#include <cstdint>
#include <string>

namespace qorplay {

enum class PreviewKey { Space, Right, R, Plus, Minus, F2, Escape, Other };

enum class PreviewAction { None, Click, Step, Restart, SaveFrame, Quit };

struct PreviewControl {
    bool paused = false;
    int speedStep = 0;  // the speed is 2^speedStep: 0.25x to 4x

    double Speed() const;
    // Updates pause and speed; returns what the window has to do besides.
    PreviewAction Press(PreviewKey key);
};

// The title bar: "scene.qor  frame 42  1.39 s  paused  2x".
std::string PreviewTitle(const std::string& scene, int64_t frame, int64_t sceneMs,
                         const PreviewControl& control);

// Where F2 saves the frame showing: DIR/STEM_frame_NNNNN.png.
std::string SnapshotPath(const std::string& dir, const std::string& scene, int64_t frame);

}  // namespace qorplay
