#include "progress_line.h"

#include <algorithm>
#include <cstdio>

namespace qorplay {

namespace {

std::string Duration(double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s < 60)
        std::snprintf(text, sizeof text, "%lld s", s);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace

std::string ProgressText(int64_t frame, int64_t total, int64_t sceneMs, double wallSeconds) {
    char text[128];
    int n = std::snprintf(text, sizeof text, "frame %lld", static_cast<long long>(frame));
    if (total > 0) n += std::snprintf(text + n, sizeof text - n, "/%lld", static_cast<long long>(total));
    n += std::snprintf(text + n, sizeof text - n, "  %.2f s", sceneMs / 1000.0);
    if (total > 0 && frame > 0) {
        const int64_t done = std::min(frame, total);
        const double left = wallSeconds * static_cast<double>(total - done) / static_cast<double>(done);
        std::snprintf(text + n, sizeof text - n, "  %lld%%  ETA %s",
                      static_cast<long long>(done * 100 / total), Duration(left).c_str());
    }
    return text;
}

int64_t MeasureFrames(const Program& program, const Options& options) {
    std::ostream none(nullptr);
    Player player(program, options, none, none);
    player.saveFiles = false;
    player.Run();
    return player.FrameCount();
}

bool ProgressLine::operator()(Player& player, int64_t frame) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    *err << "\rqorplay: " << ProgressText(frame, total, player.ElapsedMs(), wall) << "   " << std::flush;
    shown_ = true;
    return true;
}

void ProgressLine::Finish() {
    if (shown_) *err << "\n";
}

}  // namespace qorplay
