/*
 * Formats and prints the progress of a run, and finds a scene's length by playing it through once.
 * Each call of the line starts with a carriage return, so it overwrites the one before, and
 * trailing blanks cover what a slightly shorter text would leave behind. Finish must follow the
 * last call, to move off that line.
 */
#include "progress_line.h"

#include <algorithm>
#include <cstdio>

namespace qorplay {

namespace {

std::string Duration(double seconds) {
    // Rounded before the unit is chosen, so 59.6 shows as "1:00" and not as "60 s".
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s < 60)
        std::snprintf(text, sizeof text, "%lld s", s);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace

std::string ProgressText(int64_t frame, int64_t total, int64_t sceneMs, double secondsLeft) {
    char text[128];
    // n is where the next part is appended.
    int n = std::snprintf(text, sizeof text, "frame %lld", static_cast<long long>(frame));
    if (total > 0) n += std::snprintf(text + n, sizeof text - n, "/%lld", static_cast<long long>(total));
    n += std::snprintf(text + n, sizeof text - n, "  %.2f s", sceneMs / 1000.0);
    if (total > 0) {
        // A frame past the total still shows 100%: 130 of 120 is clamped to 120.
        const long long percent = std::clamp<int64_t>(frame, 0, total) * 100 / total;
        n += std::snprintf(text + n, sizeof text - n, "  %lld%%", percent);
        if (secondsLeft >= 0)
            std::snprintf(text + n, sizeof text - n, "  ETA %s", Duration(secondsLeft).c_str());
    }
    return text;
}

int64_t MeasureFrames(const Program& program, const Options& options) {
    // A stream without a buffer discards whatever the player prints.
    std::ostream none(nullptr);
    Player player(program, options, none, none);
    player.saveFiles = false;
    player.Run();
    return player.OutputFrames();
}

bool ProgressLine::operator()(Player& player, int64_t frame) {
    // The rate is taken from the frames of this run only, from the first on.
    const auto now = std::chrono::steady_clock::now();
    if (!shown_) {
        start_ = now;
        startFrame_ = frame;
        shown_ = true;
    }
    // Stays negative, which leaves out the ETA, until a second frame gives a rate. From frame 1 to
    // 41 in 10 s, with a total of 121, it is 10 * 80 / 40 = 20 s.
    double left = -1;
    if (total > 0 && frame > startFrame_)
        left = std::chrono::duration<double>(now - start_).count() *
               static_cast<double>(std::max<int64_t>(total - frame, 0)) /
               static_cast<double>(frame - startFrame_);
    *err << "\rqorplay: " << ProgressText(frame, total, player.ElapsedMs(), left) << "   " << std::flush;
    return true;
}

void ProgressLine::Finish() {
    if (shown_) *err << "\n";
}

}  // namespace qorplay
