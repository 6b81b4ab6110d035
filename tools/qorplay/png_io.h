// PNG files in and out, through libpng.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

namespace qorplay {

// Reads any PNG as red, green, blue, alpha. On failure returns false with a
// reason in *error.
bool ReadPng(const std::string& path, Image* out, std::string* error);

// Writes 24-bit pixels stored blue, green, red (a device context's layout).
bool WriteBgrPng(const std::string& path, const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                 std::string* error);

// Writes a picture with its alpha.
bool WriteRgbaPng(const std::string& path, const Image& image, std::string* error);

}  // namespace qorplay
