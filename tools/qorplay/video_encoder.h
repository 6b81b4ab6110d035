// One video file written frame by frame through FFmpeg's libraries; the
// container and codec follow the file's extension.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qorplay {

// False when this qorplay was built without FFmpeg's libraries.
bool VideoAvailable();

// "" when the file's extension names a format qorplay writes (.mp4 H.264,
// .webm VP9, .gif, .apng or .png animated PNG), otherwise what is wrong.
std::string CheckVideoName(const std::string& path);

class VideoEncoder {
  public:
    virtual ~VideoEncoder() = default;

    // Adds the next frame: 24-bit pixels stored blue, green, red, of the
    // size the file was opened with.
    virtual bool Write(const uint8_t* bits, int32_t stride, std::string* error) = 0;
    // Flushes the encoder and closes the file; a file not finished is left
    // incomplete.
    virtual bool Finish(std::string* error) = 0;
};

// Creates the file for frames of width x height at `fps` frames a second;
// nullptr with a reason in *error when it cannot.
std::unique_ptr<VideoEncoder> OpenVideo(const std::string& path, int32_t width, int32_t height, int32_t fps,
                                        std::string* error);

}  // namespace qorplay
