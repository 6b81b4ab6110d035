/*
 * Feeds the player's display pixels to one encoder, frame by frame. The first readable display
 * fixes the size and rate for the whole file, and Finish must follow the last frame to complete
 * it. A failure in between drops the encoder and stops the run.
 */
#include "video_writer.h"

namespace qorplay {

bool VideoWriter::Fail(Player& player, const std::string& error) {
    *err << "qorplay: cannot write " << path << ": " << error << "\n";
    video_.reset();
    failed_ = true;
    player.StopRun(1);
    return false;
}

bool VideoWriter::operator()(Player& player, int64_t) {
    QorPixels px{};
    // A frame without a readable display is skipped and not counted, so the video can hold fewer
    // frames than the run.
    if (QorGetDcPixels(player.OutputDc(), &px) != 0) return true;
    std::string error;
    if (!video_) {
        video_ = OpenVideo(path, px.width, px.height, player.Fps(), &error);
        if (!video_) return Fail(player, error);
        width_ = px.width;
        height_ = px.height;
        fps_ = player.Fps();
    }
    // Write receives only bits and stride, so a changed size has to be caught here.
    if (px.width != width_ || px.height != height_)
        return Fail(player, "the display changed size from " + std::to_string(width_) + "x" +
                                std::to_string(height_) + " to " + std::to_string(px.width) + "x" +
                                std::to_string(px.height));
    if (!video_->Write(px.bits, px.stride, &error)) return Fail(player, error);
    ++written;
    return true;
}

bool VideoWriter::Finish(std::ostream& out) {
    // Fail has already printed the reason.
    if (failed_) return false;
    if (!video_) {
        out << "qorplay: no video written: no frame showed a display\n";
        return true;
    }
    std::string error;
    const bool ok = video_->Finish(&error);
    video_.reset();
    if (!ok) {
        *err << "qorplay: cannot write " << path << ": " << error << "\n";
        return false;
    }
    out << "qorplay: " << written << " frame" << (written == 1 ? "" : "s") << " at " << fps_
        << " fps written to " << path << "\n";
    return true;
}

}  // namespace qorplay
