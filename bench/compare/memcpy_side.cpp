// The references: memcpy moving as much memory per pixel as the work reads
// and writes, in the same areas, row by row (in cache wherever the work's
// pictures are); and the machine's DRAM copy bandwidth, measured STREAM-like
// on buffers eight times the size of the L3 cache, on one thread and on all.
#include <algorithm>
#include <cstring>
#include <thread>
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

constexpr size_t kDramBytes = size_t{256} << 20;

// Copies the buffers in as many slices as threads, at once.
void CopyDram(benchmark::State& state, int32_t threads) {
    static PageBuffer from(kDramBytes), to(kDramBytes);
    std::memset(from.data(), 1, kDramBytes);  // touched, so that the copy reads real pages
    const size_t slice = kDramBytes / threads;
    auto copy = [slice](int32_t t) { std::memcpy(to.data() + t * slice, from.data() + t * slice, slice); };
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int32_t t = 1; t < threads; ++t) workers.emplace_back(copy, t);
        copy(0);
        for (std::thread& w : workers) w.join();
        benchmark::ClobberMemory();
    }
    state.counters["GB/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * slice * threads / 1e9, benchmark::Counter::kIsRate);
}

}  // namespace

void RegisterMemcpy() {
    for (const Case& c : Cases()) benchmark::RegisterBenchmark(Name(c, kMemcpy).c_str(), Copy, c);
}

int32_t DramThreads() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

void RegisterDram() {
    benchmark::RegisterBenchmark(kDramOne, CopyDram, 1)->UseRealTime();
    benchmark::RegisterBenchmark(kDramAll, CopyDram, DramThreads())->UseRealTime();
}

}  // namespace qorcmp
