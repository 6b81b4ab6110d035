/*
 * Turns key presses of the live window into state changes or requests, and builds the texts that
 * go with a frame. Press changes pause and speed itself and hands everything else back as an
 * action for the caller to carry out. The title is then made from that same state, so a key shows
 * there only once the title is built again.
 */
#include "preview_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace qorplay {

namespace {

constexpr int kSlowest = -2, kFastest = 2;

}  // namespace

// ldexp scales by a power of two, so the result is exact: step -2 gives 0.25, step 2 gives 4.
double PreviewControl::Speed() const { return std::ldexp(1.0, speedStep); }

PreviewAction PreviewControl::Press(PreviewKey key) {
    switch (key) {
        case PreviewKey::Space:
            paused = !paused;
            return PreviewAction::None;
        case PreviewKey::Right:
            // While the scene runs, Right is swallowed here and does not count as a click.
            return paused ? PreviewAction::Step : PreviewAction::None;
        case PreviewKey::R:
            return PreviewAction::Restart;
        case PreviewKey::Plus:
            speedStep = std::min(speedStep + 1, kFastest);
            return PreviewAction::None;
        case PreviewKey::Minus:
            speedStep = std::max(speedStep - 1, kSlowest);
            return PreviewAction::None;
        case PreviewKey::F2:
            return PreviewAction::SaveFrame;
        case PreviewKey::Escape:
            return PreviewAction::Quit;
        case PreviewKey::Other:
            break;
    }
    // Reached only through Other: a key without a meaning of its own acts as a click.
    return PreviewAction::Click;
}

std::string PreviewTitle(const std::string& scene, int64_t frame, int64_t sceneMs,
                         const PreviewControl& control) {
    char text[64];
    std::snprintf(text, sizeof text, "  frame %lld  %.2f s", static_cast<long long>(frame), sceneMs / 1000.0);
    std::string title = std::filesystem::path(scene).filename().string() + text;
    if (control.paused) title += "  paused";
    if (control.speedStep != 0) {
        std::snprintf(text, sizeof text, "  %gx", control.Speed());
        title += text;
    }
    return title;
}

std::string SnapshotPath(const std::string& dir, const std::string& scene, int64_t frame) {
    char name[32];
    // Padding keeps the names in frame order up to 99999: frame 42 gives "_frame_00042.png".
    std::snprintf(name, sizeof name, "_frame_%05lld.png", static_cast<long long>(frame));
    return (std::filesystem::path(dir.empty() ? "." : dir) /
            (std::filesystem::path(scene).stem().string() + name))
        .string();
}

}  // namespace qorplay
