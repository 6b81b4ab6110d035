#include <cstring>

#include "text/hex_field.h"
#include "text/markup.h"

namespace qor {
namespace {

// Operand bytes of the codes 'A'..'T'; the two digits of 'E' are followed by
// as many name bytes as they say.
constexpr int8_t kOperandBytes[] = {
    0,   // A reset style
    8,   // B pause
    4,   // C charWait
    6,   // D colour
    2,   // E face: n, then n bytes
    3,   // F fontHeight
    3,   // G advance
    3,   // H lineAdvance
    4,   // I penX
    4,   // J penY
    4,   // K penX +=
    4,   // L penY +=
    12,  // M inline picture
    0,   // N new page
    0,   // O wait mark
    8,   // P notification
    8,   // Q
    8,   // R
    8,   // S
    8,   // T
};

bool IsCode(unsigned char b) { return b >= 'A' && b <= 'T'; }

}  // namespace

bool IsRubyCode(unsigned char first, MarkupGrammar grammar) {
    return grammar == MarkupGrammar::kRuby && first >= kRubyBegin && first <= kRubyEnd;
}

bool IsDisplayUnit(unsigned char first, MarkupGrammar grammar) {
    return first == 'M' || first == 'N' || (first != '\n' && !IsCode(first) && !IsRubyCode(first, grammar));
}

int64_t MarkupUnitLength(const char* p, int64_t available, MarkupGrammar grammar) {
    if (available <= 0) return 0;
    unsigned char first = static_cast<unsigned char>(p[0]);
    int64_t length = 2;  // a two-byte character
    if (first == kRubyText && IsRubyCode(first, grammar)) {
        // Two-byte ruby characters up to the closing W.
        for (length = 1; length < available && static_cast<unsigned char>(p[length]) != kRubyEnd;
             length += 2) {
        }
        return length < available ? length + 1 : 0;
    }
    if (IsRubyCode(first, grammar)) {
        length = 1;
    } else if (first == '\n') {
        length = 1;
    } else if (IsCode(first)) {
        length = 1 + kOperandBytes[first - 'A'];
        if (first == 'E') {
            if (available < length) return 0;
            length += ReadHexField(p + 1, 2);
        }
    }
    return length <= available ? length : 0;
}

int64_t DisplayUnitAdvance(const char* unit, int32_t advance) {
    if (unit[0] != 'M') return advance;
    return int64_t{static_cast<int32_t>(ReadHexField(unit + 7, 3))} -
           static_cast<int32_t>(ReadHexField(unit + 1, 3));
}

int32_t CountDisplayUnits(const char* s, MarkupGrammar grammar) {
    if (s == nullptr) return 0;
    int64_t left = static_cast<int64_t>(std::strlen(s));
    int32_t count = 0;
    for (int64_t length; (length = MarkupUnitLength(s, left, grammar)) != 0; s += length, left -= length) {
        if (IsDisplayUnit(static_cast<unsigned char>(*s), grammar)) ++count;
    }
    return count;
}

}  // namespace qor
