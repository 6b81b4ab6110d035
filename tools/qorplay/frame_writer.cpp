/*
 * Saves the player's output as numbered PNG files while it runs. The player calls the hook for a
 * frame; the first call prepares the directory, and a failure there or in writing stops the run
 * with exit value 1. Finish then reports from the same counter that numbers the files.
 */
#include "frame_writer.h"

#include <cstdio>
#include <filesystem>

#include "png_io.h"

namespace qorplay {

namespace fs = std::filesystem;

std::string FrameFileName(int64_t frame) {
    char name[32];
    // Padding to five digits keeps the names in order when sorted as text, up to 99999.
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
        // Only names of the form this writer makes are removed; other files in the directory stay.
        const std::string name = e.path().filename().string();
        if (name.starts_with("frame_") && name.ends_with(".png")) fs::remove(e.path(), ec);
    }
    return true;
}

bool FrameWriter::operator()(Player& player, int64_t frame) {
    if (!prepared_ && !Prepare()) {
        player.StopRun(1);
        return false;
    }
    QorPixels px{};
    // Frames count from 1, so with every = 3 the frames 1, 4 and 7 become files 1, 2 and 3. If the
    // pixels cannot be read, the frame is skipped and takes no number.
    if ((frame - 1) % every == 0 && QorGetDcPixels(player.OutputDc(), &px) == 0) {
        const std::string path = (fs::path(dir) / FrameFileName(++written)).string();
        std::string error;
        if (!WriteBgrPng(path, px.bits, px.width, px.height, px.stride, &error)) {
            *err << "qorplay: cannot write " << path << ": " << error << "\n";
            player.StopRun(1);
            return false;
        }
    }
    return true;
}

void FrameWriter::Finish(std::ostream& out) {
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
