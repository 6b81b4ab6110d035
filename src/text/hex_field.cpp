#include "text/hex_field.h"

namespace qor {
namespace {

// The digit's value, or -1 for a byte that is not a hexadecimal digit.
int32_t HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

uint32_t ReadHexField(const char* field, int32_t width) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(field);
    int32_t i = 0;
    while (i < width && IsBlank(p[i])) ++i;
    bool negative = false;
    if (i < width && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    // "0x" counts as a prefix only before a digit; otherwise the 0 is the number.
    if (i + 2 < width && p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X') && HexDigit(p[i + 2]) >= 0)
        i += 2;
    uint32_t value = 0;
    for (int32_t digit; i < width && (digit = HexDigit(p[i])) >= 0; ++i) value = value * 16 + uint32_t(digit);
    return negative ? 0u - value : value;
}

}  // namespace qor
