// A picture in the player's memory: 8-bit red, green, blue, alpha per pixel,
// rows top-down and packed.
#pragma once

#include <cstdint>
#include <vector>

namespace qorplay {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    uint8_t* At(int32_t x, int32_t y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* At(int32_t x, int32_t y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Pictures larger than this on a side are refused: they come from scripts.
constexpr int32_t kMaxImageSide = 8192;

// The pixels a scene's pictures may take together unless told otherwise:
// comfortable on a small machine, ample for any real scene.
constexpr uint64_t kDefaultPictureBudget = uint64_t{2} << 30;

// Picture memory of a width x height picture, as the budget counts it.
constexpr uint64_t PictureBytes(int64_t width, int64_t height) {
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
}

}  // namespace qorplay
