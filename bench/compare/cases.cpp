#include "compare/cases.h"

#include <cmath>

#include "report/median_table.h"

namespace qorcmp {

const std::vector<WorkInfo>& Works() {
    // Read and written bytes per pixel: the copy reads 3 and writes 3; a blend
    // reads source colour, source alpha and destination colour (7) and writes
    // 3; accumulating also reads and writes the destination alpha (8 + 4); the
    // cross-fade reads two pictures and writes one (6 + 3).
    static const std::vector<WorkInfo> works{
        {Work::kCopy, "copy", "opaque copy", 3, true},
        {Work::kBlendSprite, "blend", "alpha blend, sprite layer", 5, true},
        {Work::kBlendTranslucent, "blend-translucent", "alpha blend, all translucent", 5, true},
        {Work::kAdjust, "adjust", "colour-adjusting blend", 5, true},
        {Work::kAccumulate, "accumulate", "accumulating blend", 6, true},
        {Work::kCrossfade, "crossfade", "cross-fade", 4.5, false},
        {Work::kTransform, "transform", "bilinear affine blend, sprite layer", 5, true},
    };
    return works;
}

const WorkInfo& Info(Work work) {
    for (const WorkInfo& w : Works())
        if (w.work == work) return w;
    return Works().front();
}

const std::vector<Frame>& Frames() {
    // 4K falls out of this machine's 32 MB L3 cache: two of its planes alone take 50 MB.
    static const std::vector<Frame> frames{{1280, 720}, {1920, 1080}, {3840, 2160}};
    return frames;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const WorkInfo& w : Works())
        for (const Frame& f : Frames()) {
            cases.push_back({w.work, f, false});
            if (w.tiles) cases.push_back({w.work, f, true});
        }
    return cases;
}

std::vector<Rect> Areas(const Case& c) {
    if (!c.tiled) return {{0, 0, c.frame.width, c.frame.height}};
    std::vector<Rect> tiles;
    for (int32_t y = 0; y < c.frame.height; y += kTile)
        for (int32_t x = 0; x < c.frame.width; x += kTile)
            tiles.push_back({x, y, std::min(kTile, c.frame.width - x), std::min(kTile, c.frame.height - y)});
    return tiles;
}

std::string Name(const Case& c, const char* engine) {
    return qorbench::Format("%s/%dx%d/%s/%s", Info(c.work).id, c.frame.width, c.frame.height,
                            c.tiled ? "tiles" : "full", engine);
}

namespace {

// Round sprites of radius 60 on a 128-pixel grid with a 6-pixel soft rim:
// about 30% of the layer transparent, 56% opaque and 14% edge.
uint8_t SpriteAlpha(int32_t x, int32_t y) {
    const double dx = x % 128 - 63.5, dy = y % 128 - 63.5;
    const double inside = 60 - std::sqrt(dx * dx + dy * dy);
    return inside <= 0 ? 0 : inside >= 6 ? 255 : static_cast<uint8_t>(inside * 255 / 6);
}

}  // namespace

uint8_t LayerAlpha(Work work, int32_t x, int32_t y) {
    if (work == Work::kBlendTranslucent) return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 254);
    if (work == Work::kCopy || work == Work::kCrossfade) return 255;
    return SpriteAlpha(x, y);
}

uint8_t LayerColour(int32_t x, int32_t y, int32_t channel) {
    return static_cast<uint8_t>(x * (3 + channel) + y * (5 - channel));
}

uint8_t BackdropColour(int32_t x, int32_t y, int32_t channel) {
    return static_cast<uint8_t>((x ^ y) * (channel + 1) + 40 * channel);
}

void CountFrames(benchmark::State& state, const Case& c) {
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * c.frame.width * c.frame.height / 1e6,
                           benchmark::Counter::kIsRate);
}

}  // namespace qorcmp
