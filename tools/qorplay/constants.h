// The names of qor.h's constants, as scene scripts write them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qorplay {

struct Constant {
    const char* name;
    int64_t value;
};

// Every constant of qor.h's families, in header order (generated at build time).
std::span<const Constant> Constants();

// The constant of that exact name, or nullptr.
const Constant* FindConstant(std::string_view name);

// The first constant whose name starts with `prefix` and whose value is
// `value`, or nullptr: names event codes and error codes for printing.
const char* ConstantName(std::string_view prefix, int64_t value);

// The known constant closest to a misspelt name, or "" when none is close.
std::string NearestConstant(std::string_view name);

// Edit distance of two names, for suggestions, counted up to `limit`: any
// larger distance is given as `limit`. Names whose lengths alone differ by
// that much are not compared, so a runaway word costs no more than its length.
int EditDistance(std::string_view a, std::string_view b, int limit);

}  // namespace qorplay
