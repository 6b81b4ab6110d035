/*
 * Makes the pictures a scene describes in words, computing each pixel from a formula. The table in
 * Generators links a keyword to its kind and argument counts, CheckSource judges the arguments,
 * and Generate picks the drawing function. Generate checks nothing itself: the drawing functions
 * index the arguments directly and Checker divides by its cell size, so CheckSource has to pass
 * first. SourceSize gives the dimensions without drawing and must agree with the sizes passed to
 * Blank.
 */
#include "generators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorplay {

namespace {

struct Rgb {
    double r, g, b;
};

// Red is the lowest byte, as ColourFromRgb packs it: 0x000080FF gives 255, 128, 0.
Rgb Unpack(int64_t colour) {
    return {static_cast<double>(colour & 0xFF), static_cast<double>(colour >> 8 & 0xFF),
            static_cast<double>(colour >> 16 & 0xFF)};
}

// Rounds before limiting, so 127.5 becomes 128, and values outside the range end at 0 or 255
// instead of wrapping.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

// The colour is stored in full whatever the alpha is, not multiplied by it. Pixels at a soft edge
// therefore keep the shape's colour and differ only in p[3].
void Put(Image& image, int32_t x, int32_t y, Rgb c, double alpha) {
    uint8_t* p = image.At(x, y);
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(alpha * 255.0);
}

Image Blank(int64_t width, int64_t height) {
    Image image;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    // Widening the first factor makes the whole product size_t, so a large picture does not
    // overflow 32 bits.
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    return image;
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a pixel by a disc edge: 1 inside, 0 outside, a ramp `soft`
// pixels wide at the rim.
double Coverage(double distance, double radius, double soft) {
    // The ramp is centred on the radius: with radius 10 and soft 2, a distance of 9 gives 1, 10
    // gives 0.5 and 11 gives 0. The lower limit of 1 on the width also avoids a division by zero.
    return std::clamp((radius - distance) / std::max(soft, 1.0) + 0.5, 0.0, 1.0);
}

// A 4 x 4 ordered dither, offsets from -0.5 to 0.5.
constexpr double kDither[4][4] = {{-0.46875, 0.03125, -0.34375, 0.15625},
                                  {0.28125, -0.21875, 0.40625, -0.09375},
                                  {-0.28125, 0.21875, -0.40625, 0.09375},
                                  {0.46875, -0.03125, 0.34375, -0.15625}};

Image Gradient(const Source& s) {
    Image image = Blank(s.args[0], s.args[1]);
    const Rgb from = Unpack(s.args[2]), to = Unpack(s.args[3]);
    const double w = image.width, h = image.height;
    // The centre is in pixel indices, so a corner pixel lies exactly `far` away and reaches t = 1.
    // The minimum of 1 avoids 0 / 0 in a picture of one pixel.
    const double cx = (w - 1) / 2, cy = (h - 1) / 2, far = std::max(std::hypot(cx, cy), 1.0);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            double t = 0;
            switch (s.sweep) {
                case Sweep::Horizontal:
                    // Dividing by w - 1 makes the last column reach the end colour exactly: five
                    // columns get 0, 0.25, 0.5, 0.75 and 1. A single column would divide by zero,
                    // so it takes the start colour.
                    t = w > 1 ? x / (w - 1) : 0;
                    break;
                case Sweep::Vertical:
                    t = h > 1 ? y / (h - 1) : 0;
                    break;
                case Sweep::Diagonal:
                    t = w + h > 2 ? (x + y) / (w + h - 2) : 0;
                    break;
                case Sweep::Radial:
                    t = std::hypot(x - cx, y - cy) / far;
                    break;
                case Sweep::Swirl: {
                    // Outward from the centre, with five curved petals that
                    // lead the way: smooth all round, so a wipe has no seam.
                    // The petals bend the spread without ever holding it
                    // back (t keeps rising outward), so no level lies flat
                    // over a wide area, and the levels are dithered: a wipe's
                    // soft edge then blends without contour lines.
                    const double r = std::hypot(x - cx, y - cy) / far;
                    // Five whole waves fit in a turn, so the jump of atan2 from pi to -pi does not
                    // show. The 3 * r term turns the petals as they go outward.
                    const double petals = 0.5 + 0.5 * std::sin(5 * std::atan2(y - cy, x - cx) + 3 * r);
                    // The petal term changes by at most 0.25 * 0.5 * 3 = 0.375 per unit of r, less
                    // than the 0.75 of the first term, so t still rises outward. The dither moves
                    // it by under two steps of 255 either way.
                    t = 0.75 * r + 0.25 * petals + kDither[y & 3][x & 3] * (4.0 / 255.0);
                    break;
                }
            }
            // The swirl's dither can push t slightly below 0 or above 1, hence the clamp.
            Put(image, x, y, Mix(from, to, std::clamp(t, 0.0, 1.0)), 1.0);
        }
    }
    return image;
}

Image Checker(const Source& s) {
    Image image = Blank(s.args[0], s.args[1]);
    // Integer division numbers the squares: with a cell of 8, x = 7 is in square 0 and x = 8 in
    // square 1. Pixel (8, 8) has the sum 2, which is even, and takes the first colour.
    const int64_t cell = s.args[2];
    const Rgb a = Unpack(s.args[3]), b = Unpack(s.args[4]);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) Put(image, x, y, (x / cell + y / cell) % 2 ? b : a, 1.0);
    return image;
}

Image Circle(const Source& s) {
    Image image = Blank(s.args[0], s.args[1]);
    const Rgb c = Unpack(s.args[2]);
    const double soft = s.args.size() > 3 ? static_cast<double>(s.args[3]) : 1.0;
    // The shorter side sets the radius, so in an oblong picture the shape stays a circle in the
    // middle. The half pixels added to x and y below measure from pixel centres.
    const double cx = image.width / 2.0, cy = image.height / 2.0, radius = std::min(cx, cy);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            Put(image, x, y, c, Coverage(std::hypot(x + 0.5 - cx, y + 0.5 - cy), radius - soft / 2, soft));
    return image;
}

// A lit sphere: the colour shaded by a light from the upper left, with a
// white highlight.
Image Orb(const Source& s) {
    Image image = Blank(s.args[0], s.args[0]);
    const Rgb c = Unpack(s.args[1]);
    const double radius = image.width / 2.0;
    // lz is chosen to make the light direction one unit long, so its product with the surface
    // normal is the cosine of the angle between them. Negative x and y point left and up, as y
    // grows downward.
    const double lx = -0.45, ly = -0.55, lz = std::sqrt(1 - lx * lx - ly * ly);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const double dx = (x + 0.5 - radius) / radius, dy = (y + 0.5 - radius) / radius;
            const double r2 = dx * dx + dy * dy;
            // The height of a unit sphere over this point. Outside the disc 1 - r2 is negative,
            // and the limit keeps sqrt from giving NaN.
            const double nz = std::sqrt(std::max(0.0, 1 - r2));
            const double light = std::max(0.0, dx * lx + dy * ly + nz * lz);
            // The high power keeps the highlight small: full light gives 0.9 of white, while a
            // light of 0.9 gives only about 0.07.
            const double shine = std::pow(light, 24) * 0.9;
            const Rgb lit =
                Mix({c.r * (0.3 + 0.7 * light), c.g * (0.3 + 0.7 * light), c.b * (0.3 + 0.7 * light)},
                    {255, 255, 255}, shine);
            // The distance goes back to pixels for the ramp, whose middle is one pixel inside the
            // picture's edge, so the rim fades out before it is cut off.
            Put(image, x, y, lit, Coverage(std::sqrt(r2) * radius, radius - 1, 1.5));
        }
    }
    return image;
}

// A rounded rectangle of one colour at a given alpha.
Image Box(const Source& s) {
    Image image = Blank(s.args[0], s.args[1]);
    const Rgb c = Unpack(s.args[2]);
    const double alpha = std::clamp(static_cast<double>(s.args[3]), 0.0, 255.0) / 255.0;
    const double round = s.args.size() > 4 ? static_cast<double>(s.args[4]) : 0.0;
    const double w = image.width, h = image.height;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            // Distance into the nearest corner's circle, when in a corner square.
            const double px = x + 0.5, py = y + 0.5;
            // Zero between the corner squares, otherwise the distance past the corner circle's
            // centre: with a radius of 10, px = 0.5 gives 9.5. Only where both qx and qy are above
            // zero does hypot measure a real diagonal.
            const double qx = std::max({round - px, px - (w - round), 0.0});
            const double qy = std::max({round - py, py - (h - round), 0.0});
            // With no radius the ramp is skipped, and the box is filled to its edges at the given
            // alpha.
            const double cover = round > 0 ? Coverage(std::hypot(qx, qy), round - 0.5, 1.0) : 1.0;
            Put(image, x, y, c, alpha * cover);
        }
    }
    return image;
}

// A strip of `cells` square cells: a ring of dots whose bright head moves on
// by one dot per cell, the classic busy spinner.
Image Spinner(const Source& s) {
    const int64_t cell = s.args[0], cells = s.args[1];
    Image image = Blank(cell * cells, cell);
    const Rgb c = Unpack(s.args[2]);
    // Ring radius and dot radius add up to 0.44 of the cell, less than its half width, which
    // leaves a margin between neighbouring cells of the strip.
    const double centre = cell / 2.0, ring = cell * 0.34, dot = cell * 0.1;
    for (int64_t k = 0; k < cells; ++k) {
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < cell; ++x) {
                double best = 0;
                for (int64_t i = 0; i < cells; ++i) {
                    const double angle =
                        2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(cells);
                    // Sine for x and minus cosine for y put dot 0 at the top and let the index run
                    // clockwise.
                    const double d = std::hypot(x + 0.5 - (centre + ring * std::sin(angle)),
                                                y + 0.5 - (centre - ring * std::cos(angle)));
                    // Counts how many steps a dot trails the head, which is dot k in cell k.
                    // Adding cells keeps the remainder from going negative. In cell 2 of 8, dot 2
                    // has age 0, dot 1 has 1/8 and dot 3 has 7/8.
                    const double age =
                        static_cast<double>((k - i + cells) % cells) / static_cast<double>(cells);
                    // Brightness falls from 1 at the head to 0.3 for the oldest of eight dots.
                    // Where dots overlap the brighter one wins, so the alpha never adds up past 1.
                    best = std::max(best, Coverage(d, dot, 1.0) * (1.0 - 0.8 * age));
                }
                Put(image, static_cast<int32_t>(k * cell + x), y, c, best);
            }
        }
    }
    return image;
}

bool SideOk(int64_t v) { return v >= 1 && v <= kMaxImageSide; }

}  // namespace

const std::vector<GeneratorSpec>& Generators() {
    // The two numbers count the required and the optional numeric arguments, as the usage text
    // shows: circle needs three and may take a fourth. The file name of png and the sweep word of
    // gradient are not counted. The list is built on first use and not changed afterwards, so
    // pointers from FindGenerator stay valid.
    static const std::vector<GeneratorSpec> specs = {
        {"png", SourceKind::Png, 0, 0, "png \"FILE\""},
        {"gradient", SourceKind::Gradient, 4, 0,
         "gradient W H FROM TO [horizontal|vertical|diagonal|radial|swirl]"},
        {"checker", SourceKind::Checker, 5, 0, "checker W H CELL COLOUR1 COLOUR2"},
        {"circle", SourceKind::Circle, 3, 1, "circle W H COLOUR [SOFT_EDGE]"},
        {"orb", SourceKind::Orb, 2, 0, "orb DIAMETER COLOUR"},
        {"box", SourceKind::Box, 4, 1, "box W H COLOUR ALPHA [CORNER_RADIUS]"},
        {"spinner", SourceKind::Spinner, 3, 0, "spinner CELL CELLS COLOUR"},
    };
    return specs;
}

const GeneratorSpec* FindGenerator(std::string_view name) {
    for (const GeneratorSpec& g : Generators())
        if (name == g.name) return &g;
    return nullptr;
}

bool ParseSweep(std::string_view word, Sweep* out) {
    static const std::pair<const char*, Sweep> words[] = {{"horizontal", Sweep::Horizontal},
                                                          {"vertical", Sweep::Vertical},
                                                          {"diagonal", Sweep::Diagonal},
                                                          {"radial", Sweep::Radial},
                                                          {"swirl", Sweep::Swirl}};
    for (const auto& [name, sweep] : words) {
        if (word == name) {
            *out = sweep;
            return true;
        }
    }
    // An unknown word leaves *out as it was.
    return false;
}

// An empty result means the arguments can be drawn. The number of arguments is taken for granted
// here, so it has to be checked before.
std::string CheckSource(const Source& s) {
    const std::string sides = "sizes must be 1 to " + std::to_string(kMaxImageSide);
    switch (s.kind) {
        case SourceKind::Png:
            return "";
        case SourceKind::Gradient:
        case SourceKind::Circle:
        case SourceKind::Box:
            return SideOk(s.args[0]) && SideOk(s.args[1]) ? "" : sides;
        case SourceKind::Checker:
            if (!SideOk(s.args[0]) || !SideOk(s.args[1])) return sides;
            return s.args[2] >= 1 ? "" : "the checker cell must be at least 1 pixel";
        case SourceKind::Orb:
            return SideOk(s.args[0]) ? "" : sides;
        case SourceKind::Spinner:
            if (s.args[1] < 1 || s.args[1] > 64) return "a spinner has 1 to 64 cells";
            // The order matters: once the cell count and the cell side are known to be in range,
            // their product, the width of the strip, cannot overflow. Cells of 32 pixels, 12 of
            // them, make a strip 384 wide.
            return SideOk(s.args[0]) && SideOk(s.args[0] * s.args[1]) ? "" : sides;
    }
    return "";
}

std::pair<int64_t, int64_t> SourceSize(const Source& s) {
    switch (s.kind) {
        case SourceKind::Png:
            // A picture that is not loaded has size 0 by 0, matching the empty image Generate
            // returns for it.
            return s.png ? std::pair<int64_t, int64_t>{s.png->width, s.png->height}
                         : std::pair<int64_t, int64_t>{};
        case SourceKind::Orb:
            return {s.args[0], s.args[0]};
        case SourceKind::Spinner:
            return {s.args[0] * s.args[1], s.args[0]};
        default:
            return {s.args[0], s.args[1]};
    }
}

Image Generate(const Source& s) {
    switch (s.kind) {
        case SourceKind::Png:
            return s.png ? *s.png : Image{};
        case SourceKind::Gradient:
            return Gradient(s);
        case SourceKind::Checker:
            return Checker(s);
        case SourceKind::Circle:
            return Circle(s);
        case SourceKind::Orb:
            return Orb(s);
        case SourceKind::Box:
            return Box(s);
        case SourceKind::Spinner:
            return Spinner(s);
    }
    return {};
}

}  // namespace qorplay
