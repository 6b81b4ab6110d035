// Arbitrary bytes as a PNG file for the player's loader: a picture of the
// size its header gives, or a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "png_io.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qorplay::PngReader reader;
    std::string error;
    if (!reader.OpenMemory({data, size}, &error)) {
        Check(!error.empty());
        return 0;
    }
    Check(reader.width() >= 1 && reader.width() <= qorplay::kMaxImageSide);
    Check(reader.height() >= 1 && reader.height() <= qorplay::kMaxImageSide);
    // Large pictures decode correctly but slowly; the fuzzer's time is better
    // spent on many small ones.
    if (qorplay::PictureBytes(reader.width(), reader.height()) > (uint64_t{16} << 20)) return 0;
    qorplay::Image image;
    if (reader.Decode(&image, &error))
        Check(image.width == reader.width() && image.height == reader.height() &&
              image.rgba.size() == qorplay::PictureBytes(image.width, image.height));
    else
        Check(!error.empty());
    return 0;
}
