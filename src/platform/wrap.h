#pragma once
// 32-bit integer arithmetic that wraps around, as the engine's values are
// defined, instead of overflowing into undefined behaviour. The divisions
// truncate toward zero and never trap (INT32_MIN / -1 wraps).
#include <cstdint>

namespace qor::wrap {

inline int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t Div(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} / b); }
inline int32_t Mod(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} % b); }

}  // namespace qor::wrap
