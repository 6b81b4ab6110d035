#include "frame_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "png_io.h"

namespace qorplay {

namespace fs = std::filesystem;

std::string FrameFileName(int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(frame));
    return name;
}

bool FrameWriter::Prepare() {
    prepared_ = true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        *err << "qorplay: cannot make the directory " << dir << ": " << ec.message() << "\n";
        return false;
    }
    // Frames of an earlier, longer run would pass for this run's.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("frame_") && name.ends_with(".png")) fs::remove(e.path(), ec);
    }
    return true;
}

// The engine presents at the end of each frame what it composed at the
// frame's start, and the first frame starts before the scene has built
// anything: its display is still the untouched black of a new device
// context. That frame is left out, so that the first file is the first
// composed picture; a display presented at once (FILMMETHOD_REDRAW_NOW) keeps
// its first frame.
bool FrameWriter::Shows(const QorPixels& px) {
    if (shown_ > 0 || sawDisplay_) return true;
    sawDisplay_ = true;
    for (int32_t y = 0; y < px.height; ++y) {
        const uint8_t* row = px.bits + static_cast<size_t>(y) * px.stride;
        if (std::any_of(row, row + static_cast<size_t>(px.width) * 3, [](uint8_t b) { return b != 0; }))
            return true;
    }
    return false;
}

bool FrameWriter::operator()(Player& player, int64_t frame) {
    if (!prepared_ && !Prepare()) {
        player.StopRun(1);
        return false;
    }
    QorPixels px{};
    if (QorGetDcPixels(player.OutputDc(), &px) == 0 && Shows(px) && shown_++ % every == 0) {
        const std::string path = (fs::path(dir) / FrameFileName(++written)).string();
        std::string error;
        if (!WriteBgrPng(path, px.bits, px.width, px.height, px.stride, &error)) {
            *err << "qorplay: cannot write " << path << ": " << error << "\n";
            player.StopRun(1);
            return false;
        }
    }
    if (progress) {
        *err << "\rqorplay: frame " << frame;
        if (limit >= 0) *err << "/" << limit;
        *err << "  " << player.ElapsedMs() / 1000.0 << " s   " << std::flush;
    }
    return true;
}

void FrameWriter::Finish(std::ostream& out) {
    if (progress) *err << "\n";
    if (written == 0) {
        out << "qorplay: no frames written\n";
        return;
    }
    std::error_code ec;
    const fs::path where = fs::absolute(dir, ec);
    out << "qorplay: " << written << " frame" << (written == 1 ? "" : "s") << " written to "
        << (ec ? fs::path(dir) : where).lexically_normal().string() << "/ (" << FrameFileName(1);
    if (written > 1) out << " .. " << FrameFileName(written);
    out << ")\n";
}

}  // namespace qorplay
