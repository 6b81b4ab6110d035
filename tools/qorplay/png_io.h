// PNG files in and out, through libpng.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "image.h"

namespace qorplay {

// A PNG opened in two steps: its size is known from the header, before any
// memory is spent on its pixels. Any PNG is decoded as red, green, blue,
// alpha. Failures return false with a reason in *error.
class PngReader {
  public:
    PngReader();
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool OpenFile(const std::string& path, std::string* error);
    // `bytes` must stay valid until Decode.
    bool OpenMemory(std::span<const uint8_t> bytes, std::string* error);
    int32_t width() const;
    int32_t height() const;
    bool Decode(Image* out, std::string* error);

  private:
    struct State;  // libpng's, kept out of this header
    bool Opened(bool ok, std::string* error);
    std::unique_ptr<State> state_;
};

// Opens and decodes in one go.
bool ReadPng(const std::string& path, Image* out, std::string* error);

// Writes 24-bit pixels stored blue, green, red (a device context's layout).
bool WriteBgrPng(const std::string& path, const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                 std::string* error);

// Writes a picture with its alpha.
bool WriteRgbaPng(const std::string& path, const Image& image, std::string* error);

}  // namespace qorplay
