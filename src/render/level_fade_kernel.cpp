// The level fade as one form for every progress: x -> (x * a + b) >> 8, with
// a = 2p and b = 0 below 128, a = 512 - 2p and b = (2p - 256) * 255 from 128.
// For p in 0..256 the sum stays below 65536, so it fits 16-bit lanes.
#include <cstring>

#include "render/effect_kernels.h"
#include "render/instruction_set.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qor {
namespace {

struct LevelCoefficients {
    uint32_t a;
    uint32_t b;
};

// Both branches meet at p = 128, where a = 256 and b = 0 return each byte unchanged. At p = 192, a
// = 128 and b = 32640, so byte 100 becomes (12800 + 32640) >> 8 = 177. Expects p already clamped
// to 0..256, as LevelFadeDraw does.
LevelCoefficients Coefficients(int32_t p) {
    if (p < 128) return {static_cast<uint32_t>(2 * p), 0};
    return {static_cast<uint32_t>(512 - 2 * p), static_cast<uint32_t>((2 * p - 256) * 255)};
}

void LevelFadeTail(uint8_t* dst, const uint8_t* src, size_t n, LevelCoefficients c) {
    for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>((src[i] * c.a + c.b) >> 8);
}

}  // namespace

void LevelFadeBytesPortable(uint8_t* dst, const uint8_t* src, size_t n, int32_t p) {
    constexpr uint64_t even = 0x00FF00FF00FF00FFull;
    const LevelCoefficients c = Coefficients(p);
    const uint64_t b = c.b * 0x0001000100010001ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, src + i, 8);
        // Four bytes sit in 16-bit lanes of one integer; as no lane's sum exceeds 65280, nothing
        // carries into its neighbour.
        const uint64_t lo = (x & even) * c.a + b;
        const uint64_t hi = ((x >> 8) & even) * c.a + b;
        // Each result is the high byte of its lane: the even ones move down, while the odd ones
        // already stand where they belong.
        x = ((lo >> 8) & even) | (hi & ~even);
        std::memcpy(dst + i, &x, 8);
    }
    LevelFadeTail(dst + i, src + i, n - i, c);
}

#if defined(__SSE2__)
namespace {

void LevelFadeBytesSse2(uint8_t* dst, const uint8_t* src, size_t n, int32_t p) {
    const LevelCoefficients c = Coefficients(p);
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(static_cast<int16_t>(c.a));
    // b reaches 65280, which the cast turns into -256 with the same 16 bits; the wrapping add and
    // the logical shift below treat the lane as unsigned.
    const __m128i b = _mm_set1_epi16(static_cast<int16_t>(c.b));
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i)), zero);
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(x, a), b);
        // After the shift no lane exceeds 255, so the saturating pack changes no value.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
    }
    LevelFadeTail(dst + i, src + i, n - i, c);
}

}  // namespace
#endif

void LevelFadeBytes(uint8_t* dst, const uint8_t* src, size_t n, int32_t p) {
#if defined(__SSE2__)
    using Kernel = void (*)(uint8_t*, const uint8_t*, size_t, int32_t);
    // Asks for SSE2 itself, not the chosen set, because no wider kernel exists here; a cap of
    // scalar selects the portable one.
    static const Kernel chosen =
        InstructionSetAllowed(InstructionSet::Sse2) ? LevelFadeBytesSse2 : LevelFadeBytesPortable;
    chosen(dst, src, n, p);
#else
    LevelFadeBytesPortable(dst, src, n, p);
#endif
}

}  // namespace qor
