/*
 * Reads and writes PNG files through libpng's simplified png_image interface. Reading takes two
 * steps on one PngReader: opening parses the header and checks the size, then Decode allocates and
 * fills the pixels, so a caller can weigh width() and height() before paying for them. Both
 * writers go through Write and differ in pixel format and row stride.
 */
#include "png_io.h"

#include <png.h>

#include <cstring>

namespace qorplay {

namespace {

// Frees libpng's working data on either outcome, after copying the message out of the image.
// `error` is left untouched on success.
bool Finish(png_image& image, bool ok, std::string* error) {
    if (!ok) *error = image.message[0] ? image.message : "libpng failed";
    png_image_free(&image);
    return ok;
}

bool Write(const std::string& path, uint32_t format, const void* bits, int32_t width, int32_t height,
           int32_t stride, std::string* error) {
    png_image image;
    // libpng expects a zeroed structure with the version set; leftover bytes would be taken for a
    // live internal pointer.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Frames are many and large: speed over size. The output carries no time
    // stamp, so equal pixels give equal files.
    image.flags = PNG_IMAGE_FLAG_FAST;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, bits, stride, nullptr) != 0;
    return Finish(image, ok, error);
}

}  // namespace

// The type is complete only from here on, so the constructor and destructor that create and
// destroy it must stay below.
struct PngReader::State {
    png_image image;
};

PngReader::PngReader() : state_(std::make_unique<State>()) {
    std::memset(&state_->image, 0, sizeof state_->image);
    state_->image.version = PNG_IMAGE_VERSION;
}

// Fine after Decode or a failed open has already freed the image: libpng clears its pointer, and a
// second free does nothing.
PngReader::~PngReader() { png_image_free(&state_->image); }

bool PngReader::OpenFile(const std::string& path, std::string* error) {
    return Opened(png_image_begin_read_from_file(&state_->image, path.c_str()) != 0, error);
}

// libpng keeps the pointer and reads on from it in Decode, so `bytes` must stay alive until then.
bool PngReader::OpenMemory(std::span<const uint8_t> bytes, std::string* error) {
    return Opened(png_image_begin_read_from_memory(&state_->image, bytes.data(), bytes.size()) != 0, error);
}

// Runs on the header alone, so an oversized picture is refused before any pixel memory is
// allocated. After false there is nothing left to decode.
bool PngReader::Opened(bool ok, std::string* error) {
    if (!ok) return Finish(state_->image, false, error);
    if (state_->image.width == 0 || state_->image.height == 0 || state_->image.width > kMaxImageSide ||
        state_->image.height > kMaxImageSide) {
        *error = "the picture is larger than " + std::to_string(kMaxImageSide) + " pixels on a side";
        png_image_free(&state_->image);
        return false;
    }
    return true;
}

// Both are 0 until a file has been opened.
int32_t PngReader::width() const { return static_cast<int32_t>(state_->image.width); }
int32_t PngReader::height() const { return static_cast<int32_t>(state_->image.height); }

// Works once per successful open, since it releases the image. On failure `out` already has its
// size and perhaps some pixels, so use it only when this returns true.
bool PngReader::Decode(Image* out, std::string* error) {
    state_->image.format = PNG_FORMAT_RGBA;
    out->width = width();
    out->height = height();
    // The size depends on the format set above: 10 x 4 pixels in RGBA take 160 bytes. The stride
    // of 0 below means rows without padding, which matches.
    out->rgba.assign(PNG_IMAGE_SIZE(state_->image), 0);
    return Finish(state_->image,
                  png_image_finish_read(&state_->image, nullptr, out->rgba.data(), 0, nullptr) != 0, error);
}

bool ReadPng(const std::string& path, Image* out, std::string* error) {
    PngReader reader;
    return reader.OpenFile(path, error) && reader.Decode(out, error);
}

bool WriteBgrPng(const std::string& path, const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                 std::string* error) {
    return Write(path, PNG_FORMAT_BGR, bits, width, height, stride, error);
}

bool WriteRgbaPng(const std::string& path, const Image& image, std::string* error) {
    return Write(path, PNG_FORMAT_RGBA, image.rgba.data(), image.width, image.height, image.width * 4, error);
}

}  // namespace qorplay
