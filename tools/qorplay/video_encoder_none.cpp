// Built when FFmpeg's libraries are not found: --video reports that it is missing.
#include "video_encoder.h"

namespace qorplay {

bool VideoAvailable() { return false; }

std::string CheckVideoName(const std::string&) {
    return "--video is not available: this qorplay was built without FFmpeg's libraries (install "
           "libavformat-dev libavcodec-dev libswscale-dev libavutil-dev and rebuild)";
}

std::unique_ptr<VideoEncoder> OpenVideo(const std::string& path, int32_t, int32_t, int32_t,
                                        std::string* error) {
    *error = CheckVideoName(path);
    return nullptr;
}

}  // namespace qorplay
