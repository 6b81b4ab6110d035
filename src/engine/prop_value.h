#pragma once
// The argument triple that travels with a Command and that the getters fill.
#include <cstdint>

namespace qor {

struct PropValue {
    int32_t value;     // first argument: a value, a method argument, a string's length, a time
    int32_t extra;     // second integer of a pair; on a single value, non-zero means "no value given"
    char* buffer;      // owned copy of a string argument (malloc), or null
    intptr_t address;  // handle or address arguments and results, which are pointer-sized here
};

}  // namespace qor
