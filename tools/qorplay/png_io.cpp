#include "png_io.h"

#include <png.h>

#include <cstring>

namespace qorplay {

namespace {

bool Finish(png_image& image, bool ok, std::string* error) {
    if (!ok && error) *error = image.message[0] ? image.message : "libpng failed";
    png_image_free(&image);
    return ok;
}

bool Write(const std::string& path, uint32_t format, const void* bits, int32_t width, int32_t height,
           int32_t stride, std::string* error) {
    png_image image;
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

bool ReadPng(const std::string& path, Image* out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return Finish(image, false, error);
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
        png_image_free(&image);
        if (error)
            *error = "the picture is larger than " + std::to_string(kMaxImageSide) + " pixels on a side";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int32_t>(image.width);
    out->height = static_cast<int32_t>(image.height);
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
    return Finish(image, ok, error);
}

bool WriteBgrPng(const std::string& path, const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                 std::string* error) {
    return Write(path, PNG_FORMAT_BGR, bits, width, height, stride, error);
}

bool WriteRgbaPng(const std::string& path, const Image& image, std::string* error) {
    return Write(path, PNG_FORMAT_RGBA, image.rgba.data(), image.width, image.height, image.width * 4, error);
}

}  // namespace qorplay
