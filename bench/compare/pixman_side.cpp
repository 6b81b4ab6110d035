// pixman's side: pixman_image_composite32 of the same layer onto the same
// backdrop, once per area, in the formats a host would hand it.
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "compare/cases.h"
#include "compare/sides.h"
#include "film/film_transform.h"

namespace qorcmp {

namespace {

// A pixman image over memory of its own; rows rounded up to 4 bytes, as
// pixman requires.
struct Image {
    int32_t stride;
    PageBuffer memory;
    pixman_image_t* image;

    Image(pixman_format_code_t format, const Frame& f)
        : stride((f.width * PIXMAN_FORMAT_BPP(format) / 8 + 3) / 4 * 4),
          memory(static_cast<size_t>(stride) * f.height),
          image(pixman_image_create_bits(format, f.width, f.height,
                                         reinterpret_cast<uint32_t*>(memory.data()), stride)) {}
    ~Image() { pixman_image_unref(image); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    uint8_t* Row(int32_t y) { return memory.data() + static_cast<size_t>(y) * stride; }
};

uint8_t Premultiply(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

// Fills an image from straight colour and alpha functions, in the image's own
// byte layout (little-endian: blue first; 32-bit formats carry alpha or
// padding in the fourth byte, premultiplied where the format has alpha).
void Fill(Image& image, const Frame& f, uint8_t (*colour)(int32_t, int32_t, int32_t), Work work,
          uint8_t fixedAlpha) {
    const pixman_format_code_t format = pixman_image_get_format(image.image);
    for (int32_t y = 0; y < f.height; ++y) {
        uint8_t* row = image.Row(y);
        for (int32_t x = 0; x < f.width; ++x) {
            const uint8_t a = fixedAlpha ? fixedAlpha : LayerAlpha(work, x, y);
            switch (format) {
                case PIXMAN_a8:
                    row[x] = a;
                    break;
                case PIXMAN_r8g8b8:
                    for (int32_t c = 0; c < 3; ++c) row[3 * x + c] = colour(x, y, c);
                    break;
                case PIXMAN_x8r8g8b8:
                    for (int32_t c = 0; c < 3; ++c) row[4 * x + c] = colour(x, y, c);
                    row[4 * x + 3] = 255;
                    break;
                default:  // a8r8g8b8
                    for (int32_t c = 0; c < 3; ++c) row[4 * x + c] = Premultiply(colour(x, y, c), a);
                    row[4 * x + 3] = a;
                    break;
            }
        }
    }
}

struct Setup {
    pixman_op_t op;
    pixman_format_code_t source;
    bool mask;
    pixman_format_code_t destination;
};

Setup SetupOf(std::string_view engine) {
    if (engine == kPixmanSrc) return {PIXMAN_OP_SRC, PIXMAN_r8g8b8, false, PIXMAN_r8g8b8};
    if (engine == kPixmanSrc32) return {PIXMAN_OP_SRC, PIXMAN_x8r8g8b8, false, PIXMAN_x8r8g8b8};
    if (engine == kPixmanOverMask) return {PIXMAN_OP_OVER, PIXMAN_r8g8b8, true, PIXMAN_r8g8b8};
    if (engine == kPixmanOver24) return {PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, false, PIXMAN_r8g8b8};
    if (engine == kPixmanOverX888 || engine == kPixmanAffineX888)
        return {PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, false, PIXMAN_x8r8g8b8};
    return {PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, false, PIXMAN_a8r8g8b8};
}

// The transform of kTransform as pixman takes it: destination to source,
// QOR's own inverse matrix about the frame's centre.
void SetAffine(pixman_image_t* source, const Frame& f) {
    qor::FilmTransform t;
    qor::InitTransform(t);
    t.scaleX = t.scaleY = kTransformScale;
    t.rotation = kTransformRotation;
    qor::UpdateTransform(t);
    const qor::TransformMatrix& m = t.inverse;
    const int64_t ax = int64_t{f.width} * 32768, ay = int64_t{f.height} * 32768;
    pixman_transform_t matrix{};
    matrix.matrix[0][0] = static_cast<pixman_fixed_t>(m.m00);
    matrix.matrix[0][1] = static_cast<pixman_fixed_t>(m.m01);
    matrix.matrix[0][2] = static_cast<pixman_fixed_t>(ax - ((m.m00 * ax + m.m01 * ay) >> 16));
    matrix.matrix[1][0] = static_cast<pixman_fixed_t>(m.m10);
    matrix.matrix[1][1] = static_cast<pixman_fixed_t>(m.m11);
    matrix.matrix[1][2] = static_cast<pixman_fixed_t>(ay - ((m.m10 * ax + m.m11 * ay) >> 16));
    matrix.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(source, &matrix);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

void Composite(benchmark::State& state, Case c, const char* engine) {
    const Setup s = SetupOf(engine);
    Image source(s.source, c.frame), destination(s.destination, c.frame), mask(PIXMAN_a8, c.frame);
    Fill(source, c.frame, LayerColour, c.work, 0);
    if (c.work == Work::kTransform) SetAffine(source.image, c.frame);
    Fill(mask, c.frame, LayerColour, c.work, 0);
    // The accumulating case lands on a half-covered backdrop, as QOR's does.
    Fill(destination, c.frame, BackdropColour, c.work, c.work == Work::kAccumulate ? 128 : 255);
    const std::vector<Rect> areas = Areas(c);
    for (auto _ : state) {
        for (const Rect& a : areas)
            pixman_image_composite32(s.op, source.image, s.mask ? mask.image : nullptr, destination.image,
                                     a.x, a.y, a.x, a.y, a.x, a.y, a.w, a.h);
        benchmark::ClobberMemory();
    }
    CountFrames(state, c);
}

}  // namespace

void RegisterPixman() {
    for (const Case& c : Cases())
        for (const Peer& p : Peers(c.work))
            if (std::strncmp(p.engine, "pixman", 6) == 0)
                benchmark::RegisterBenchmark(Name(c, p.engine).c_str(), Composite, c, p.engine);
}

}  // namespace qorcmp
