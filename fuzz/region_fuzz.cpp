// Arbitrary rectangle insertions into a dirty-region list, checked after each
// one against a bitmap of the owner: rectangles non-empty, inside the owner,
// pairwise disjoint, and covering exactly the pixels added since the last clear.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "film/rect.h"
#include "film/region.h"

namespace {

constexpr int32_t kMaxSide = 48;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

int32_t Coord(uint8_t byte, bool extreme) {
    const int32_t v = static_cast<int8_t>(byte);
    // Extreme values spread the byte over the whole 32-bit range to reach overflow paths.
    return extreme ? static_cast<int32_t>(static_cast<uint32_t>(v) << 24) : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t width = data[0] % kMaxSide, height = data[1] % kMaxSide;
    // The bounds' position must not matter, only their size.
    const int32_t originX = static_cast<int8_t>(data[0]) * 1000,
                  originY = static_cast<int8_t>(data[1]) * 1000;
    const qor::Rect bounds{originX, originY, originX + width, originY + height};
    data += 2;
    size -= 2;

    qor::RegionList list;
    qor::RegionInit(list);
    static bool model[kMaxSide][kMaxSide];
    std::memset(model, 0, sizeof model);

    for (; size >= 5; data += 5, size -= 5) {
        const uint8_t op = data[0];
        if (op % 16 == 15) {
            qor::RegionClear(list);
            std::memset(model, 0, sizeof model);
            continue;
        }
        const bool extreme = (op & 1) != 0;
        const qor::Rect r{Coord(data[1], extreme), Coord(data[2], extreme), Coord(data[3], extreme),
                          Coord(data[4], extreme)};
        const int32_t before = qor::RegionCount(list);
        qor::RegionAdd(list, r, bounds);
        for (int32_t y = r.top < 0 ? 0 : r.top; y < r.bottom && y < height; ++y)
            for (int32_t x = r.left < 0 ? 0 : r.left; x < r.right && x < width; ++x) model[y][x] = true;

        const int32_t count = qor::RegionCount(list);
        Check(count >= 0 && count <= 2 * before + 1);
        static uint8_t covered[kMaxSide][kMaxSide];
        std::memset(covered, 0, sizeof covered);
        for (int32_t i = 0; i < count; ++i) {
            qor::Rect e;
            qor::RegionGetRect(list, i, e);
            Check(!qor::RectIsEmpty(e));
            Check(e.left >= 0 && e.top >= 0 && e.right <= width && e.bottom <= height);
            for (int32_t y = e.top; y < e.bottom; ++y)
                for (int32_t x = e.left; x < e.right; ++x) Check(++covered[y][x] == 1);
        }
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) Check((covered[y][x] == 1) == model[y][x]);
    }
    qor::RegionDestroy(list);
    return 0;
}
