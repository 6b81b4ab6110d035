#pragma once
// The fixed-width hexadecimal operands of the text markup.
#include <cstdint>

namespace qor {

// Reads exactly `width` bytes (up to 8) at `field` as one hexadecimal number,
// as hexadecimal scanning reads it: leading blanks, then an optional sign,
// then an optional 0x or 0X prefix, then digits of either case, stopping at
// the first other byte or at the end of the field. No digit reads as 0. The
// value is the unsigned 32-bit pattern written, negated modulo 2^32 after a
// minus sign ("FFFF" is 65535, "-1" is 0xFFFFFFFF).
uint32_t ReadHexField(const char* field, int32_t width);

}  // namespace qor
