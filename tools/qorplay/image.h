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

}  // namespace qorplay
