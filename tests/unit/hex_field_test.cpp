// The fixed-width hexadecimal operands of the markup.
#include "text/hex_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct HexCase {
    const char* field;  // exactly `width` bytes are offered, then the allocation ends
    int32_t width;
    uint32_t value;
};

const HexCase kCases[] = {
    {"0032", 4, 0x32},
    {"FFFF", 4, 65535},  // unsigned: no sign extension
    {"ffff", 4, 65535},  // either case
    {"aBcD", 4, 0xABCD},
    {"FFFFFFFF", 8, 0xFFFFFFFF},  // the full 32-bit pattern
    {"000001F4", 8, 500},
    {"7FFFFFFF", 8, 0x7FFFFFFF},
    {"020", 3, 32},
    {"FF", 2, 255},
    {"  1F", 4, 0x1F},  // leading blanks
    {"\t\n12", 4, 0x12},
    {"+0FF", 4, 0xFF},        // a sign
    {"-001", 4, 0xFFFFFFFF},  // minus negates modulo 2^32
    {"-1", 2, 0xFFFFFFFF},
    {"0x1F", 4, 0x1F},  // a 0x prefix
    {"0X1f", 4, 0x1F},
    {"-0x1", 4, 0xFFFFFFFF},
    {"0x", 2, 0},  // no digit after the prefix: the 0 is the number
    {"0xG1", 4, 0},
    {"12G4", 4, 0x12},  // stops at the first other byte
    {"1 23", 4, 1},
    {"GGGG", 4, 0},  // no digit at all
    {"    ", 4, 0},
    {"--12", 4, 0},
    {"+", 1, 0},
    {"123456789", 4, 0x1234},    // never beyond the width
    {"\x82\xa0\x82\xa2", 4, 0},  // text bytes are not digits
};

TEST(HexField, ReadsEachFieldOnItsOwn) {
    for (const HexCase& c : kCases) {
        // The field in an allocation of exactly its width: no terminator to lean on.
        char* field = static_cast<char*>(std::malloc(static_cast<size_t>(c.width)));
        std::memcpy(field, c.field, static_cast<size_t>(c.width));
        EXPECT_EQ(qor::ReadHexField(field, c.width), c.value) << '"' << std::string(c.field, c.width) << '"';
        std::free(field);
    }
}

}  // namespace
