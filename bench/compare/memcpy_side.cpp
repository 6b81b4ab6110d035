// The limit: memcpy moving as much memory per pixel as the work reads and
// writes, in the same areas, row by row.
#include <cstring>
#include <vector>

#include "compare/cases.h"
#include "compare/sides.h"

namespace qorcmp {

namespace {

void Copy(benchmark::State& state, Case c) {
    // The figure may be a half (4.5 bytes): count in half bytes.
    const size_t halves = static_cast<size_t>(Info(c.work).memcpyBytes * 2);
    const size_t stride = static_cast<size_t>(c.frame.width) * halves / 2;
    PageBuffer from(stride * c.frame.height), to(stride * c.frame.height);
    const std::vector<Rect> areas = Areas(c);
    for (auto _ : state) {
        for (const Rect& a : areas) {
            const size_t offset = static_cast<size_t>(a.x) * halves / 2;
            const size_t bytes = static_cast<size_t>(a.w) * halves / 2;
            for (int32_t y = a.y; y < a.y + a.h; ++y)
                std::memcpy(to.data() + y * stride + offset, from.data() + y * stride + offset, bytes);
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    CountFrames(state, c);
}

}  // namespace

void RegisterMemcpy() {
    for (const Case& c : Cases()) benchmark::RegisterBenchmark(Name(c, kMemcpy).c_str(), Copy, c);
}

}  // namespace qorcmp
