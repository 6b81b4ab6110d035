// Pictures drawn by code: scene scripts and the asset maker name them with a
// generator and its arguments, e.g. `gradient 1280 720 #102040 #e08040 vertical`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image.h"

namespace qorplay {

enum class SourceKind { Png, Gradient, Checker, Circle, Orb, Box, Spinner };

// Directions of a gradient.
enum class Sweep { Horizontal, Vertical, Diagonal, Radial, Swirl };

// Where a picture comes from. Colours are 0x00BBGGRR, as the engine's.
struct Source {
    SourceKind kind = SourceKind::Png;
    std::vector<int64_t> args;         // the numbers after the generator's name
    Sweep sweep = Sweep::Vertical;     // gradients
    std::string path;                  // png: the file as found
    std::shared_ptr<const Image> png;  // png: decoded when the script is read
};

struct GeneratorSpec {
    const char* name;
    SourceKind kind;
    int required;  // numeric arguments
    int optional;
    const char* usage;
};

// The generator of that name, or nullptr; `png` is listed too.
const GeneratorSpec* FindGenerator(std::string_view name);
const std::vector<GeneratorSpec>& Generators();

// Parses a gradient direction word; false for an unknown word.
bool ParseSweep(std::string_view word, Sweep* out);

// Checks the arguments of a generated source (sizes in range); "" when fine,
// otherwise what is wrong.
std::string CheckSource(const Source& source);

// The size of the picture a checked source gives: width, height.
std::pair<int64_t, int64_t> SourceSize(const Source& source);

// Draws the picture (a png source is copied).
Image Generate(const Source& source);

}  // namespace qorplay
