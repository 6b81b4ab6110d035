#pragma once
// The work the comparison composes, the same for every engine: which
// operation, on which frame, whole or as 64 x 64 tiles, and the pictures it
// reads. Each engine registers one benchmark per case under the name
// "<work>/<frame>/<layout>/<engine>", and the table looks them up by it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorcmp {

enum class Work {
    kCopy,              // an opaque image put down as it is
    kBlendSprite,       // a layer of soft-edged sprites: transparent, opaque and edge pixels
    kBlendTranslucent,  // every pixel translucent, none skipped or copied
    kAdjust,            // the sprite layer blended into a colour-adjusting parent
    kAccumulate,        // the sprite layer blended into a transparent group (alpha accumulates)
    kCrossfade,         // a transition between two whole pictures
    kTransform,         // the sprite layer turned and zoomed about its centre, bilinear
};

// The turn and zoom of kTransform: 10 degrees (1/100 degree) and 1.2 (Q16).
constexpr int32_t kTransformRotation = 1000;
constexpr int32_t kTransformScale = 78643;

struct WorkInfo {
    Work work;
    const char* id;
    const char* title;
    // Bytes per pixel that a memcpy must copy to move as much memory as the
    // work reads and writes: (read + written) / 2.
    double memcpyBytes;
    bool tiles;  // also measured as 64 x 64 tiles
};
const std::vector<WorkInfo>& Works();
const WorkInfo& Info(Work work);

struct Frame {
    int32_t width, height;
};
const std::vector<Frame>& Frames();

constexpr int32_t kTile = 64;

struct Case {
    Work work;
    Frame frame;
    bool tiled;
};
std::vector<Case> Cases();  // every work on every frame, whole and (where it applies) tiled

struct Rect {
    int32_t x, y, w, h;
};
// The areas one iteration composes: the whole frame, or its tiles row by row
// (the last ones clipped to the frame).
std::vector<Rect> Areas(const Case& c);

std::string Name(const Case& c, const char* engine);

// The layer the work puts down, as straight (not premultiplied) colour and
// alpha, and the picture it lands on. Rows are packed.
uint8_t LayerAlpha(Work work, int32_t x, int32_t y);
uint8_t LayerColour(int32_t x, int32_t y, int32_t channel);  // channel 0 blue, 1 green, 2 red
uint8_t BackdropColour(int32_t x, int32_t y, int32_t channel);

// Zeroed memory starting on a page. Every engine's pictures start on a page
// boundary: glibc's memcpy on some processors slows down many times for some
// placements of source and destination, and that must not decide a row.
struct PageBuffer {
    explicit PageBuffer(size_t bytes)
        : bytes_(static_cast<uint8_t*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096))) {
        std::memset(bytes_.get(), 0, (bytes + 4095) / 4096 * 4096);
    }
    uint8_t* data() const { return bytes_.get(); }

  private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> bytes_;
};

// Rate counter and label shared by every engine: megapixels of frame per second.
void CountFrames(benchmark::State& state, const Case& c);

}  // namespace qorcmp
